#include "cockpit/view/cockpit_tab_bar.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <algorithm>

namespace {

constexpr int kTabBarSideMargin = 12;
constexpr int kTabBarEndMargin = 8;
constexpr int kTabBarSpacing = 4;

}  // namespace

CockpitTabBar::CockpitTabBar(QWidget* parent) : QWidget(parent) {
  lines_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  lines_->setContentsMargins(kTabBarSideMargin, kTabBarEndMargin, kTabBarSideMargin, kTabBarEndMargin);
  lines_->setSpacing(kTabBarSpacing);
  // The bar answers its own minimum (the two-line one), which the layout would otherwise impose.
  lines_->setSizeConstraint(QLayout::SetNoConstraint);
  tabs_ = new QWidget(this);
  tabRow_ = new QHBoxLayout(tabs_);
  tabRow_->setContentsMargins(0, 0, 0, 0);
  tabRow_->setSpacing(kTabBarSpacing);
  lines_->addWidget(tabs_, 1);
}

void CockpitTabBar::setControls(QWidget* controls) {
  controls_ = controls;
  lines_->addWidget(controls, 0, Qt::AlignRight | Qt::AlignVCenter);
  setWrapped(width() < oneLineWidth());
}

int CockpitTabBar::oneLineWidth() const {
  int width = 2 * kTabBarSideMargin + tabs_->minimumSizeHint().width();
  if (controls_) width += kTabBarSpacing + controls_->minimumSizeHint().width();
  return width;
}

QSize CockpitTabBar::minimumSizeHint() const {
  const int controls = controls_ ? controls_->minimumSizeHint().width() : 0;
  return {2 * kTabBarSideMargin + std::max(tabs_->minimumSizeHint().width(), controls),
          QWidget::minimumSizeHint().height()};
}

void CockpitTabBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  setWrapped(width() < oneLineWidth());
}

void CockpitTabBar::setWrapped(bool wrapped) {
  if (wrapped == wrapped_) return;
  wrapped_ = wrapped;
  lines_->setDirection(wrapped ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  updateGeometry();  // two lines are taller
}
