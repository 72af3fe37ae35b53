#include "kit/widgets/sheet_layout.h"

#include <QDialog>
#include <QVBoxLayout>

#include "kit/theme.h"

namespace SheetLayout {

QVBoxLayout* column(QDialog* sheet, int width) {
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setFixedWidth(width);
  QPalette p = sheet->palette();
  p.setColor(QPalette::Window, Theme::Colors::background());
  sheet->setPalette(p);
  sheet->setAutoFillBackground(true);
  auto* rows = new QVBoxLayout(sheet);
  rows->setContentsMargins(16, 16, 16, 16);
  rows->setSpacing(12);
  return rows;
}

}  // namespace SheetLayout
