// The sheet of one conflicted file as three columns side by side: ours, the base (the anchor
// column, drawn stronger) and theirs, every line marked by the three-way highlighter. The three
// index stages are read and highlighted off the main thread on each showing. States: loading,
// too large (the file opens outside the app), unavailable (no longer unmerged), the columns.
// Main thread.
#pragma once

#include <QString>

#include "scm/diff/three_way_diff_highlighter.h"
#include "scm/diff/view/diff_sheet.h"

class DiffScrollPanel;
class DiffSheetBody;

class ThreeWayDiffViewerView : public DiffSheet {
  Q_OBJECT
 public:
  enum class Column { ours, base, theirs };

  ThreeWayDiffViewerView(const QString& relativePath, const QString& worktreePath, QWidget* parent = nullptr);

  void load();

  bool loading() const { return loading_; }
  bool tooLarge() const { return tooLarge_; }
  const std::optional<QString>& error() const { return error_; }
  const ThreeWayColumns& columns() const { return columns_; }
  DiffSheetBody* body() const { return body_; }
  DiffScrollPanel* panel(Column column) const { return panels_[int(column)]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* makeColumn(Column column, QWidget* parent);
  void showColumns();

  QString relativePath_;
  QString worktreePath_;
  ThreeWayColumns columns_;
  bool loading_ = true;
  bool tooLarge_ = false;
  std::optional<QString> error_;
  DiffScrollPanel* panels_[3] = {};
  DiffSheetBody* body_;
};
