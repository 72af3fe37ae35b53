#include "scm/diff/view/diff_viewer_presenter.h"

#include "scm/diff/view/diff_viewer_view.h"

namespace DiffViewerPresenter {

DiffViewerView* present(QWidget* over, const QString& relativePath, bool staged, const QString& worktreePath) {
  auto* sheet = new DiffViewerView(relativePath, staged, worktreePath, over ? over->window() : nullptr);
  DiffSheet::present(sheet);
  return sheet;
}

}  // namespace DiffViewerPresenter
