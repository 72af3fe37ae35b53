// The rename field of a worktree row: Return confirms, Escape cancels, and every edit is handed
// to the navigator's draft. Losing the keyboard does neither, so a field left open keeps its text.
// Main thread only.
#pragma once

#include <QLineEdit>
#include <functional>

class WorktreeRenameField : public QLineEdit {
  Q_OBJECT
 public:
  explicit WorktreeRenameField(const QString& draft, QWidget* parent = nullptr);

  std::function<void()> onConfirm;
  std::function<void()> onCancel;
  std::function<void(const QString&)> onEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
