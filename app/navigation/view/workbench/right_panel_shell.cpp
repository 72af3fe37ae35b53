#include "navigation/view/workbench/right_panel_shell.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "kit/localization_manager.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation/view/panel_resize_handle.h"

RightPanelShell::RightPanelShell(QWidget* content, std::function<double()> width, std::function<void(double)> setWidth,
                                 QWidget* parent)
    : QWidget(parent), width_(width), content_(content) {
  setObjectName(QStringLiteral("rightPanelShell"));
  auto* stack = new QHBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  expanded_ = new QWidget(this);
  expanded_->setObjectName(QStringLiteral("rightPanelExpanded"));
  auto* column = new QVBoxLayout(expanded_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 0);
  bar->addStretch(1);
  const QString hint = localized(QStringLiteral("Right Panel Collapse"));
  collapseButton_ = new NavigatorToolbarButton(QStringLiteral("sidebar.right"), hint, std::nullopt, 24, false,
                                               [this] { if (onCollapse) onCollapse(); }, expanded_);
  collapseButton_->setObjectName(QStringLiteral("rightPanelCollapse"));
  bar->addWidget(collapseButton_);
  column->addLayout(bar);
  content_->setParent(expanded_);
  column->addWidget(content_, 1);
  stack->addWidget(expanded_);

  rail_ = new QWidget(this);
  rail_->setObjectName(QStringLiteral("rightPanelRail"));
  rail_->setFixedWidth(railWidth);
  auto* railColumn = new QVBoxLayout(rail_);
  railColumn->setContentsMargins(2, 4, 2, 4);
  expandButton_ = new NavigatorToolbarButton(QStringLiteral("sidebar.right"), localized(QStringLiteral("Right Panel Expand")),
                                             std::nullopt, 24, false, [this] { if (onExpand) onExpand(); }, rail_);
  expandButton_->setObjectName(QStringLiteral("rightPanelExpand"));
  railColumn->addWidget(expandButton_, 0, Qt::AlignHCenter);
  railColumn->addStretch(1);
  stack->addWidget(rail_);

  handle_ = new PanelResizeHandle([this] { return PanelResizeHandle::startWidth(this, width_()); }, std::move(setWidth), minWidth, [] { return maxWidth; },
                                  PanelResizeHandle::Direction::expandLeft, this);
  handle_->setObjectName(QStringLiteral("rightPanelResizeHandle"));
  setCollapsed(false);
}

void RightPanelShell::setCollapsed(bool collapsed) {
  collapsed_ = collapsed;
  expanded_->setVisible(!collapsed);
  rail_->setVisible(collapsed);
  // Hiding the handle pops its cursor when it was hovered.
  handle_->setVisible(!collapsed);
  widthChanged();
}

int RightPanelShell::wantedWidth() const {
  return collapsed_ ? railWidth : std::max(1, static_cast<int>(std::lround(width_())));
}

void RightPanelShell::widthChanged() {
  handle_->raise();
  Q_EMIT wantedWidthChanged();
}

void RightPanelShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  handle_->setGeometry(0, 0, PanelResizeHandle::strip, height());
  handle_->raise();
}
