#include "kit/widgets/sheet_layout.h"

#include <QDialog>
#include <QVBoxLayout>

#include "kit/appearance.h"
#include "kit/theme.h"
#include "kit/widgets/theme_recolor.h"

namespace SheetLayout {

QVBoxLayout* column(QDialog* sheet, int width) {
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setFixedWidth(width);
  return rows(sheet);
}

QVBoxLayout* rows(QDialog* sheet, int spacing) {
  QPalette p = sheet->palette();
  p.setColor(QPalette::Window, Theme::Colors::background());
  sheet->setPalette(p);
  sheet->setAutoFillBackground(true);
  auto* made = new QVBoxLayout(sheet);
  made->setContentsMargins(16, 16, 16, 16);
  made->setSpacing(spacing);
  return made;
}

void theme(QWidget* window) {
  window->setPalette(ThemeRecolor::themedPalette(Appearance::shared().scheme(), window->palette()));
  window->setAutoFillBackground(true);
}

}  // namespace SheetLayout
