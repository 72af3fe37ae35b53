#include "scm/view/right_panel_content.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "scm/explorer_panel_sync.h"
#include "scm/file_tree_store.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/project_explorer_view.h"
#include "scm/view/source_control_panel.h"
#include "worktrees/workspace_store.h"

RightPanelContent::RightPanelContent(WorkspaceStore* workspace, WorktreeStore* worktrees, CardRegistry* cards,
                                     LiveMatching* live, QWidget* parent)
    : QWidget(parent), workspace_(workspace), store_(new FileTreeStore(this)),
      sync_(new ExplorerPanelSync(workspace, worktrees, store_, this)) {
  setObjectName(QStringLiteral("rightPanelContent"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  explorer_ = new ProjectExplorerView(workspace, worktrees, store_, stack_);
  sourceControl_ = new SourceControlPanel(workspace, store_, cards, live, stack_);
  sourceControl_->model()->setWorktrees(worktrees);
  stack_->addWidget(explorer_);
  stack_->addWidget(sourceControl_);
  column->addWidget(stack_);
  connect(workspace_, &WorkspaceStore::workspacesChanged, this, &RightPanelContent::followRoute);
  connect(workspace_, &WorkspaceStore::activeIdChanged, this, &RightPanelContent::followRoute);
  followRoute();
}

// The views go before the store they read.
RightPanelContent::~RightPanelContent() { delete stack_; }

RightPanelRoute RightPanelContent::shownRoute() const {
  return stack_->currentWidget() == sourceControl_ ? RightPanelRoute::sourceControl : RightPanelRoute::explorer;
}

void RightPanelContent::followRoute() {
  QWidget* wanted = workspace_->rightPanelRoute() == RightPanelRoute::sourceControl ? static_cast<QWidget*>(sourceControl_)
                                                                                     : explorer_;
  if (stack_->currentWidget() != wanted) stack_->setCurrentWidget(wanted);
}

void RightPanelContent::setOnScreen(bool onScreen) { sync_->setOnScreen(onScreen); }

void RightPanelContent::followCardFocus(CardFocus* focus) { sourceControl_->model()->followCardFocus(focus); }
