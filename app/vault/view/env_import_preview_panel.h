// The rows an import brings, as the dotenv import sheet and the vault open sheet show them: a
// summary of the ready and refused rows, a warning naming the names that change how programs
// start (left unticked), a note that a name without a mark is not checked, and the list of rows
// with their checkboxes and marks, over a preview model the owner fills. Main thread.
#pragma once

#include <QWidget>

#include "kit/debug_log.h"

class EnvImportPreviewModel;
class QLabel;
class QListView;

class EnvImportPreviewPanel : public QWidget {
  Q_OBJECT

 public:
  // The list grows with its rows up to this height, then scrolls.
  static constexpr int kMaxListHeight = 160;

  EnvImportPreviewPanel(EnvImportPreviewModel* model, QWidget* parent);

  // Retells the summary and the warning and fits the list to the model's rows.
  void refresh();
  // Where each ready row's checkbox sits on the screen ("check:<key>") and each refused row's
  // reason ("refused:<number>"), for the debug log; only once the list is laid out.
  DebugLog::Fields rowFields() const;
  // The names of each mark ("launch", "elsewhere"), the ticked names ("ticked") and where the
  // note on unmarked names is ("note", when shown), for the debug log.
  DebugLog::Fields markFields() const;

  QLabel* summary() const { return summary_; }
  // Hidden without a name that changes how programs start.
  QLabel* launchWarning() const { return launchWarning_; }
  // Shown with any ready row: the marks cover known families only.
  QLabel* unmarkedNote() const { return unmarkedNote_; }
  QListView* rows() const { return rows_; }

 private:
  EnvImportPreviewModel* model_;
  QLabel* summary_ = nullptr;
  QLabel* launchWarning_ = nullptr;
  QLabel* unmarkedNote_ = nullptr;
  QListView* rows_ = nullptr;
};
