#include "navigation/view/footer/navigator_usage_popover.h"

#include <QVBoxLayout>

#include "kit/theme.h"
#include "usage/usage_store.h"
#include "usage/view/usage_menu_list.h"

NavigatorUsagePopover::NavigatorUsagePopover(UsageStore& usage, QWidget* parent)
    : QWidget(parent, Qt::Popup), usage_(&usage) {
  setObjectName(QStringLiteral("navigatorUsagePopover"));
  setAttribute(Qt::WA_NoMouseReplay);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Theme::Colors::surface());
  setPalette(palette);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  list_ = new UsageMenuList(usage, UsageMenuListStyle::navigator, this);
  column->addWidget(list_);
  setMinimumWidth(kMinWidth);
}

void NavigatorUsagePopover::openAbove(QWidget* anchor) {
  adjustSize();
  const QPoint top = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
  move(top.x() - width() / 2, top.y() - height());
  show();
  if (usage_) usage_->refreshNow();
}
