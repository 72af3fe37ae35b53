// The one way to open a file's diff sheet: window-modal over `over`'s window, deleted when closed.
// The source-control list, the worktree diff sheet and the explorer's file tree all open it so.
// Main thread.
#pragma once

#include <QString>

class DiffViewerView;
class QWidget;

namespace DiffViewerPresenter {

DiffViewerView* present(QWidget* over, const QString& relativePath, bool staged, const QString& worktreePath);

}  // namespace DiffViewerPresenter
