// The sheet of one file's diff in one worktree: its staged changes (index against HEAD) or its
// unstaged ones (working tree against index). Every showing starts a load off the main thread;
// a staged rename is shown as a rename from its old path (named under the title). Of overlapping
// loads the last to finish decides, and a load sets the too-large and error
// states but never clears them. States, in this order: loading, too large (with a button that
// opens the file outside the app), error, lines, empty. Main thread.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "scm/diff/view/diff_sheet.h"
#include "scm/diff_line.h"

class DiffScrollPanel;
class DiffSheetBody;
class DiffSheetHeader;

class DiffViewerView : public DiffSheet {
  Q_OBJECT
 public:
  DiffViewerView(const QString& relativePath, bool staged, const QString& worktreePath, QWidget* parent = nullptr);

  void load();

  const QString& relativePath() const { return relativePath_; }
  bool staged() const { return staged_; }
  bool loading() const { return loading_; }
  bool tooLarge() const { return tooLarge_; }
  const std::optional<QString>& error() const { return error_; }
  const QList<DiffLine>& lines() const { return lines_; }
  // The old path of a staged rename, once loaded.
  const std::optional<QString>& renamedFrom() const { return renamedFrom_; }
  DiffSheetHeader* header() const { return header_; }
  DiffSheetBody* body() const { return body_; }
  DiffScrollPanel* panel() const { return panel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showCurrentState();

  QString relativePath_;
  bool staged_;
  QString worktreePath_;
  QList<DiffLine> lines_;
  std::optional<QString> renamedFrom_;
  bool loading_ = true;
  bool tooLarge_ = false;
  std::optional<QString> error_;
  DiffSheetHeader* header_;
  DiffScrollPanel* panel_;
  DiffSheetBody* body_;
};
