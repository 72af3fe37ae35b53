#include "kit/widgets/menus/menu_section.h"

#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <algorithm>

namespace MenuSection {

namespace {

// Room on each side of the title inside its entry: the styles inset it by about 5 pixels.
constexpr int kTitleInset = 8;

}  // namespace

int widthFor(const QMenu& menu, const QString& title) {
  const QStyle* style = menu.style();
  const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu) +
                    style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, &menu);
  const QMargins margins = menu.contentsMargins();
  return QFontMetrics(menu.font()).horizontalAdvance(title) + 2 * kTitleInset + 2 * frame + margins.left() +
         margins.right();
}

QAction* add(QMenu& menu, const QString& title) {
  QAction* section = menu.addSection(title);
  menu.setMinimumWidth(std::max(menu.minimumWidth(), widthFor(menu, title)));
  return section;
}

}  // namespace MenuSection
