#include "navigation/view/workbench/workbench_shell_view.h"

#include <QFrame>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>
#include <cmath>

#include "cockpit/cockpit_poll.h"
#include "kit/debug_log.h"
#include "kit/settings_values.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/resize_handle.h"
#include "navigation/model/workbench_column_fit.h"
#include "navigation/model/worktree_row_watch.h"
#include "navigation/view/navigator_hint_layer.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation/view/workbench/right_panel_shell.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"
#include "vault/user_stores.h"

namespace {

std::optional<qsizetype> activeProjectCount(const WorkspaceStore& workspaces) {
  const std::optional<AppWorkspace> active = workspaces.active();
  if (!active) return std::nullopt;
  return active->projects.size();
}

}  // namespace

WorkbenchShellView::WorkbenchShellView(const NavigatorCockpitParts& cockpit, UsageStore* usage, QWidget* centre,
                                       const RightContent& rightContent, QWidget* parent)
    : WorkbenchShellView(cockpit, usage, [centre](WorktreeStore*, QWidget*) { return centre; }, rightContent, parent) {}

WorkbenchShellView::WorkbenchShellView(const NavigatorCockpitParts& cockpit, UsageStore* usage, const Centre& centre,
                                       const RightContent& rightContent, QWidget* parent)
    : QWidget(parent), stores_(*cockpit.stores), poll_(cockpit.poll), worktrees_(new WorktreeStore(nullptr, this)),
      rowWatch_(new WorktreeRowWatch(worktrees_, this)), centre_(centre(worktrees_, this)),
      storeTimer_(new QTimer(this)), centreThrottle_(new QTimer(this)) {
  setObjectName(QStringLiteral("workbenchShell"));
  storeTimer_->setSingleShot(true);
  storeTimer_->setInterval(500);
  connect(storeTimer_, &QTimer::timeout, this, &WorkbenchShellView::storeWidths);
  centreThrottle_->setSingleShot(true);
  centreThrottle_->setInterval(120);
  // The drag's latest width once the interval is over, even if the pointer stopped meanwhile.
  connect(centreThrottle_, &QTimer::timeout, this, [this] {
    if (dragging()) layoutColumns();
  });
  // The row is laid out by hand (`layoutColumns`): the side columns give way on a narrow window,
  // so the shell's minimum is the centre's alone.
  navigator_ = new WorkspaceNavigatorView(
      cockpit, worktrees_, usage, [this] { return navigatorWidth(); },
      [this](double width) { keepWidth(pendingNavigatorWidth_, width); }, this);
  navigatorDivider_ = HairlineDivider::make(this, Qt::Vertical);
  centre_->setParent(this);
  rightDivider_ = HairlineDivider::make(this, Qt::Vertical);
  QWidget* content = rightContent ? rightContent(worktrees_, nullptr) : nullptr;
  if (!content) content = new QWidget;
  rightPanel_ = new RightPanelShell(content, [this] { return rightPanelWidth(); }, [this](double width) {
    keepWidth(pendingRightPanelWidth_, width);
    rightPanel_->widthChanged();
  }, this);
  rightPanel_->onCollapse = [this] { setRightPanelOpen(false); };
  rightPanel_->onExpand = [this] { setRightPanelOpen(true); };
  rightPanel_->setCollapsed(!rightPanelOpen());
  navigator_->widthHandle()->onDragEnded = [this] { dragEnded(); };
  rightPanel_->resizeHandle()->onDragEnded = [this] { dragEnded(); };
  connect(navigator_, &WorkspaceNavigatorView::wantedWidthChanged, this, &WorkbenchShellView::layoutColumns);
  connect(rightPanel_, &RightPanelShell::wantedWidthChanged, this, &WorkbenchShellView::layoutColumns);
  // The side columns lie above the centre, which a drag overlaps until its next fit.
  for (QWidget* side : {static_cast<QWidget*>(navigator_), navigatorDivider_, rightDivider_,
                        static_cast<QWidget*>(rightPanel_)})
    side->raise();
  hintLayer_ = new NavigatorHintLayer(this);

  WorkspaceStore& workspace = stores_.workspaces;
  connect(&workspace, &WorkspaceStore::workspacesChanged, this, &WorkbenchShellView::workspaceChanged);
  connect(&workspace, &WorkspaceStore::activeIdChanged, this, &WorkbenchShellView::workspaceChanged);
  connect(worktrees_, &WorktreeStore::progressChanged, this, &WorkbenchShellView::progressChanged);
  projectCount_ = activeProjectCount(stores_.workspaces);
  checkedAt_ = worktrees_->checkedAt();
  layoutColumns();
}

WorkbenchShellView::~WorkbenchShellView() { storeWidths(); }

void WorkbenchShellView::keepWidth(std::optional<double>& pending, double width) {
  pending = width;
  storeTimer_->start();
}

void WorkbenchShellView::storeWidths() {
  storeTimer_->stop();
  if (!pendingNavigatorWidth_ && !pendingRightPanelWidth_) return;
  QSettings settings;
  if (pendingNavigatorWidth_) settings.setValue(Keys::navigatorWidth, *pendingNavigatorWidth_);
  if (pendingRightPanelWidth_) settings.setValue(Keys::rightPanelWidth, *pendingRightPanelWidth_);
  pendingNavigatorWidth_.reset();
  pendingRightPanelWidth_.reset();
}

QSize WorkbenchShellView::minimumSizeHint() const {
  const QSize centre = centre_->minimumSizeHint().expandedTo(centre_->minimumSize());
  return {centre.width(), std::max(centre.height(), navigator_->minimumSizeHint().height())};
}

QSize WorkbenchShellView::sizeHint() const {
  const int sides = navigator_->wantedWidth() + rightPanel_->wantedWidth() + 2 * WorkbenchColumnFit::divider;
  return {sides + centre_->sizeHint().width(), std::max(centre_->sizeHint().height(), minimumSizeHint().height())};
}

void WorkbenchShellView::layoutColumns() {
  const int centreMinimum = minimumSizeHint().width();
  fit_ = WorkbenchColumnFit::fit(width(), centreMinimum, navigator_->wantedWidth(), rightPanel_->wantedWidth(),
                                 rightPanel_->collapsed());
  const int h = height();
  int x = 0;
  const auto place = [&](QWidget* column, QWidget* divider, int columnWidth, bool dividerAfter) {
    const bool shown = columnWidth > 0;
    column->setVisible(shown);
    divider->setVisible(shown);
    if (!shown) return;
    if (!dividerAfter) divider->setGeometry(x++, 0, WorkbenchColumnFit::divider, h);
    column->setGeometry(x, 0, columnWidth, h);
    x += columnWidth;
    if (dividerAfter) divider->setGeometry(x++, 0, WorkbenchColumnFit::divider, h);
  };
  place(navigator_, navigatorDivider_, fit_.navigator, true);
  const int centreWidth = fit_.centre(width());
  const QRect centreRect(x, 0, centreWidth, h);
  if (!dragging() || centre_->size() == centreRect.size()) {
    centre_->setGeometry(centreRect);
  } else if (centreThrottle_->isActive()) {
    // Until the next fit the centre stays where it is: the dragged column is drawn over its edge
    // or leaves a strip beside it, and no card is moved or repainted.
  } else {
    centre_->setGeometry(centreRect);
    centreThrottle_->start();
  }
  x += centreWidth;
  place(rightPanel_, rightDivider_, fit_.rightPanel, false);
  hintLayer_->raise();
}

bool WorkbenchShellView::dragging() const {
  return navigator_->widthHandle()->dragging() || rightPanel_->resizeHandle()->dragging();
}

void WorkbenchShellView::dragEnded() {
  centreThrottle_->stop();
  layoutColumns();
  storeWidths();
  logColumns();
}

bool WorkbenchShellView::event(QEvent* event) {
  // A column's size hint changed (it has no layout of ours to tell): pass it up and lay out again.
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    layoutColumns();
  }
  return QWidget::event(event);
}

void WorkbenchShellView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutColumns();
}

double WorkbenchShellView::storedWidth(const QString& key, double defaultValue) {
  const double value = SettingsValues::readDouble(QSettings(), key, defaultValue);
  return std::isfinite(value) && value > 0 ? value : defaultValue;
}

std::optional<QString> WorkbenchShellView::selectedWorktreePath() const {
  const std::optional<AppWorkspace> active = stores_.workspaces.active();
  return active ? active->selectedWorktreePath : std::nullopt;
}

double WorkbenchShellView::navigatorWidth() const {
  return pendingNavigatorWidth_ ? *pendingNavigatorWidth_ : storedWidth(Keys::navigatorWidth, defaultNavigatorWidth);
}

double WorkbenchShellView::rightPanelWidth() const {
  return pendingRightPanelWidth_ ? *pendingRightPanelWidth_ : storedWidth(Keys::rightPanelWidth, defaultRightPanelWidth);
}

bool WorkbenchShellView::rightPanelOpen() const { return SettingsValues::readBool(QSettings(), Keys::rightPanelOpen, true); }

void WorkbenchShellView::setRightPanelOpen(bool open) {
  QSettings().setValue(Keys::rightPanelOpen, open);
  rightPanel_->setCollapsed(!open);
  logColumns();
}

void WorkbenchShellView::logColumns() const {
  if (!isVisible()) return;
  const auto centreOf = [](const QWidget* widget) {
    if (!widget->isVisible()) return QStringLiteral("none");
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
  };
  DebugLog::event(QStringLiteral("workbench_columns"),
                  {{QStringLiteral("navigator"), QString::number(fit_.navigator)},
                   {QStringLiteral("right"), QString::number(fit_.rightPanel)},
                   {QStringLiteral("edge"), centreOf(navigator_->widthHandle())},
                   {QStringLiteral("collapse"), centreOf(rightPanel_->collapseButton())},
                   {QStringLiteral("expand"), centreOf(rightPanel_->expandButton())},
                   {QStringLiteral("allCards"), buttonCentre(QStringLiteral("rectangle.grid.2x2"))}});
}

QString WorkbenchShellView::buttonCentre(const QString& icon) const {
  const QWidget* button = navigator_->toolbarButton(icon);
  if (!button || !button->isVisible()) return QStringLiteral("none");
  const QPoint at = button->mapToGlobal(button->rect().center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

void WorkbenchShellView::syncPinnedRepos() {
  const std::optional<AppWorkspace> active = stores_.workspaces.active();
  if (!active) return;
  for (const QString& root : active->pinnedRepoRoots)
    if (!worktrees_->pinned().contains(root)) worktrees_->pin(root);
}

void WorkbenchShellView::workspaceChanged() {
  if (onWorktreePath) onWorktreePath(selectedWorktreePath());
  // Only a change in the number of projects asks for a listing: a rename or a switch to a
  // workspace with as many projects does not.
  const std::optional<qsizetype> count = activeProjectCount(stores_.workspaces);
  if (count == projectCount_) return;
  projectCount_ = count;
  syncPinnedRepos();
  ++forcedRefreshes_;
  worktrees_->refresh(stores_.workspaces.discoverySeeds(), true);
}

void WorkbenchShellView::progressChanged() {
  if (worktrees_->checkedAt() == checkedAt_) return;
  checkedAt_ = worktrees_->checkedAt();
  QStringList roots;
  for (const RepoGroup& group : worktrees_->repos()) roots.append(group.mainRoot);
  ++reconciles_;
  stores_.workspaces.reconcileFolderOnly(roots);
}

void WorkbenchShellView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  syncPinnedRepos();
  worktrees_->refresh(stores_.workspaces.discoverySeeds(), false);
  rowWatch_->setOnScreen(true);
  if (poll_) poll_->acquirePoll(CockpitPoll::PollHolder::cockpitWindow);
  if (onWorktreePath) onWorktreePath(selectedWorktreePath());
  hintLayer_->raise();
  // Once the window has placed the row.
  QTimer::singleShot(0, this, [this] { logColumns(); });
}

void WorkbenchShellView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  rowWatch_->setOnScreen(false);
}
