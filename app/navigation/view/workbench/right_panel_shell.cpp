#include "navigation/view/workbench/right_panel_shell.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFrame>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/symbols.h"
#include "navigation/view/navigator_resize_handles.h"
#include "worktrees/workspace_store.h"

namespace {

constexpr RightPanelRoute kShellRoutes[] = {RightPanelRoute::explorer, RightPanelRoute::sourceControl};

QString routeIcon(RightPanelRoute route) {
  return route == RightPanelRoute::sourceControl ? QStringLiteral("arrow.triangle.branch") : QStringLiteral("folder");
}

QString routeHintKey(RightPanelRoute route) {
  return route == RightPanelRoute::sourceControl ? QStringLiteral("Source Control Title") : QStringLiteral("Explorer Title");
}

// One button of the activity bar: a 13-point symbol in a 36 by 32 frame, accent and filled
// while active, brighter and half-filled under the pointer.
class ActivityBarButton : public QAbstractButton {
 public:
  ActivityBarButton(QString icon, QWidget* parent) : QAbstractButton(parent), icon_(std::move(icon)) {
    setFixedSize(36, 32);
    setCursor(Qt::PointingHandCursor);
  }
  void setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    update();
  }
  bool active() const { return active_; }

 protected:
  void enterEvent(QEnterEvent* event) override {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (active_) painter.fillRect(rect(), Theme::Colors::rowFill());
    else if (hovering_) painter.fillRect(rect(), Theme::withOpacity(Theme::Colors::rowFill(), 0.5));
    const QColor colour = active_ ? Theme::Colors::accent() : hovering_ ? Theme::Colors::textPrimary()
                                                                         : Theme::Colors::textTertiary();
    Symbols::paint(painter, icon_, QRectF(rect()).adjusted(10, 8, -10, -8), colour);
  }

 private:
  QString icon_;
  bool active_ = false;
  bool hovering_ = false;
};

}  // namespace

RightPanelShell::RightPanelShell(QWidget* content, std::function<double()> width, std::function<void(double)> setWidth,
                                 QWidget* parent)
    : QWidget(parent), width_(width), content_(content) {
  setObjectName(QStringLiteral("rightPanelShell"));
  setAutoFillBackground(true);
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("rightPanelActivityBar"));
  bar_->setAutoFillBackground(true);
  QPalette barPalette = bar_->palette();
  barPalette.setColor(QPalette::Window, Theme::Colors::background());
  bar_->setPalette(barPalette);
  auto* column = new QVBoxLayout(bar_);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(8);
  auto* toggle = new ActivityBarButton(QStringLiteral("sidebar.right"), bar_);
  toggle->setObjectName(QStringLiteral("rightPanelToggle"));
  connect(toggle, &QAbstractButton::clicked, this, [this] {
    const std::function<void()>& run = collapsed_ ? onExpand : onCollapse;
    if (run) run();
  });
  toggle_ = toggle;
  column->addWidget(toggle_);
  for (RightPanelRoute route : kShellRoutes) {
    auto* button = new ActivityBarButton(routeIcon(route), bar_);
    button->setObjectName(QStringLiteral("rightPanelRoute.") + RightPanelRoutes::rawValue(route));
    button->setToolTip(localized(routeHintKey(route)));
    connect(button, &QAbstractButton::clicked, this, [this, route] { chooseRoute(route); });
    column->addWidget(button);
    routeButtons_.append(button);
  }
  column->addStretch(1);
  divider_ = HairlineDivider::make(this, Qt::Vertical);
  content_->setParent(this);
  handle_ = NavigatorResizeHandles::columnEdge([this] { return ResizeHandle::startWidth(this, width_()); },
                                               std::move(setWidth), minWidth, [] { return maxWidth; },
                                               ResizeHandle::Grows::upOrLeft, this);
  handle_->setObjectName(QStringLiteral("rightPanelResizeHandle"));
  setCollapsed(false);
  paintBar();
}

void RightPanelShell::setWorkspace(WorkspaceStore* workspace) {
  workspace_ = workspace;
  connect(workspace_, &WorkspaceStore::workspacesChanged, this, &RightPanelShell::paintBar);
  connect(workspace_, &WorkspaceStore::activeIdChanged, this, &RightPanelShell::paintBar);
  paintBar();
}

RightPanelRoute RightPanelShell::route() const {
  return workspace_ ? workspace_->rightPanelRoute() : RightPanelRoute::explorer;
}

QAbstractButton* RightPanelShell::routeButton(RightPanelRoute route) const {
  return routeButtons_.value(route == RightPanelRoute::sourceControl ? 1 : 0);
}

void RightPanelShell::chooseRoute(RightPanelRoute route) {
  if (workspace_) workspace_->setRightPanelRoute(route);
  if (collapsed_ && onExpand) onExpand();
  paintBar();
}

void RightPanelShell::paintBar() {
  const RightPanelRoute shown = route();
  for (RightPanelRoute r : kShellRoutes) static_cast<ActivityBarButton*>(routeButton(r))->setActive(r == shown);
  toggle_->setToolTip(localized(collapsed_ ? QStringLiteral("Explorer Open Panel") : QStringLiteral("Explorer Collapse Panel")));
}

void RightPanelShell::setCollapsed(bool collapsed) {
  collapsed_ = collapsed;
  divider_->setVisible(!collapsed);
  content_->setVisible(!collapsed);
  // Hiding the handle pops its cursor when it was hovered.
  handle_->setVisible(!collapsed);
  QPalette shellPalette = palette();
  shellPalette.setColor(QPalette::Window, collapsed ? Theme::Colors::background() : Theme::Colors::surface());
  setPalette(shellPalette);
  paintBar();
  place();
  widthChanged();
}

int RightPanelShell::contentWidth(double width) {
  return std::max(0, static_cast<int>(std::lround(width)) - railWidth - dividerWidth);
}

int RightPanelShell::wantedWidth() const {
  return collapsed_ ? railWidth : std::max(1, static_cast<int>(std::lround(width_())));
}

void RightPanelShell::widthChanged() {
  handle_->raise();
  Q_EMIT wantedWidthChanged();
}

void RightPanelShell::place() {
  bar_->setGeometry(0, 0, railWidth, height());
  divider_->setGeometry(railWidth, 0, dividerWidth, height());
  content_->setGeometry(railWidth + dividerWidth, 0, contentWidth(width()), height());
  handle_->setGeometry(0, 0, handle_->thickness(), height());
  handle_->raise();
}

void RightPanelShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void RightPanelShell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (onScreen_) return;
  onScreen_ = true;
  if (onScreenChanged) onScreenChanged(true);
}

void RightPanelShell::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!onScreen_) return;
  onScreen_ = false;
  if (onScreenChanged) onScreenChanged(false);
}
