#include "navigation/view/hairline_divider.h"
#include "navigation/view/workbench_shell_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSettings>
#include <cmath>

#include "cockpit/cockpit_store.h"
#include "kit/settings_values.h"
#include "kit/theme.h"
#include "navigation/view/navigator_hint_layer.h"
#include "navigation/view/right_panel_shell.h"
#include "navigation/view/workspace_navigator_view.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

std::optional<qsizetype> activeProjectCount() {
  const std::optional<AppWorkspace> active = WorkspaceStore::shared().active();
  if (!active) return std::nullopt;
  return active->projects.size();
}

}  // namespace

WorkbenchShellView::WorkbenchShellView(CockpitStore* cockpit, UsageStore* usage, QWidget* centre,
                                       const RightContent& rightContent, QWidget* parent)
    : QWidget(parent), cockpit_(cockpit), worktrees_(new WorktreeStore(nullptr, this)), centre_(centre) {
  setObjectName(QStringLiteral("workbenchShell"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  navigator_ = new WorkspaceNavigatorView(
      cockpit, worktrees_, usage, [this] { return navigatorWidth(); },
      [](double width) { QSettings().setValue(Keys::navigatorWidth, width); }, this);
  row->addWidget(navigator_);
  row->addWidget(makeHairlineDivider(this, Qt::Vertical));
  centre_->setParent(this);
  row->addWidget(centre_, 1);
  row->addWidget(makeHairlineDivider(this, Qt::Vertical));
  QWidget* content = rightContent ? rightContent(worktrees_, nullptr) : nullptr;
  if (!content) content = new QWidget;
  rightPanel_ = new RightPanelShell(content, [this] { return rightPanelWidth(); }, [this](double width) {
    QSettings().setValue(Keys::rightPanelWidth, width);
    rightPanel_->widthChanged();
  }, this);
  rightPanel_->onCollapse = [this] { setRightPanelOpen(false); };
  rightPanel_->onExpand = [this] { setRightPanelOpen(true); };
  rightPanel_->setCollapsed(!rightPanelOpen());
  row->addWidget(rightPanel_);
  hintLayer_ = new NavigatorHintLayer(this);

  WorkspaceStore& workspace = WorkspaceStore::shared();
  connect(&workspace, &WorkspaceStore::workspacesChanged, this, &WorkbenchShellView::workspaceChanged);
  connect(&workspace, &WorkspaceStore::activeIdChanged, this, &WorkbenchShellView::workspaceChanged);
  connect(worktrees_, &WorktreeStore::progressChanged, this, &WorkbenchShellView::progressChanged);
  projectCount_ = activeProjectCount();
  checkedAt_ = worktrees_->checkedAt();
}

double WorkbenchShellView::storedWidth(const QString& key, double defaultValue) {
  const double value = SettingsValues::readDouble(QSettings(), key, defaultValue);
  return std::isfinite(value) && value > 0 ? value : defaultValue;
}

std::optional<QString> WorkbenchShellView::selectedWorktreePath() {
  const std::optional<AppWorkspace> active = WorkspaceStore::shared().active();
  return active ? active->selectedWorktreePath : std::nullopt;
}

double WorkbenchShellView::navigatorWidth() const { return storedWidth(Keys::navigatorWidth, defaultNavigatorWidth); }

double WorkbenchShellView::rightPanelWidth() const {
  return storedWidth(Keys::rightPanelWidth, defaultRightPanelWidth);
}

bool WorkbenchShellView::rightPanelOpen() const { return SettingsValues::readBool(QSettings(), Keys::rightPanelOpen, true); }

void WorkbenchShellView::setRightPanelOpen(bool open) {
  QSettings().setValue(Keys::rightPanelOpen, open);
  rightPanel_->setCollapsed(!open);
}

void WorkbenchShellView::syncPinnedRepos() {
  const std::optional<AppWorkspace> active = WorkspaceStore::shared().active();
  if (!active) return;
  for (const QString& root : active->pinnedRepoRoots)
    if (!worktrees_->pinned().contains(root)) worktrees_->pin(root);
}

void WorkbenchShellView::workspaceChanged() {
  if (onWorktreePath) onWorktreePath(selectedWorktreePath());
  // Only a change in the number of projects asks for a listing: a rename or a switch to a
  // workspace with as many projects does not.
  const std::optional<qsizetype> count = activeProjectCount();
  if (count == projectCount_) return;
  projectCount_ = count;
  syncPinnedRepos();
  ++forcedRefreshes_;
  worktrees_->refresh(WorkspaceStore::shared().discoverySeeds(), true);
}

void WorkbenchShellView::progressChanged() {
  if (worktrees_->checkedAt() == checkedAt_) return;
  checkedAt_ = worktrees_->checkedAt();
  QStringList roots;
  for (const RepoGroup& group : worktrees_->repos()) roots.append(group.mainRoot);
  ++reconciles_;
  WorkspaceStore::shared().reconcileFolderOnly(roots);
}

void WorkbenchShellView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  syncPinnedRepos();
  worktrees_->refresh(WorkspaceStore::shared().discoverySeeds(), false);
  if (cockpit_) cockpit_->acquirePoll(CockpitStore::PollHolder::cockpitWindow);
  if (onWorktreePath) onWorktreePath(selectedWorktreePath());
  hintLayer_->raise();
}
