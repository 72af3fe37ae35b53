#include "gateways/view/setup_sheet_frame.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/sheet_layout.h"

namespace SetupSheetFrame {

QLabel* label(QWidget* parent, const QString& text, double size, const QColor& color, QFont::Weight weight) {
  QLabel* made = PlainLabel::create(parent, DisplayFonts::system(size, weight));
  made->setText(text);
  made->setWordWrap(true);
  PlainLabel::setTextColor(made, color);
  return made;
}

QVBoxLayout* column(QDialog* sheet, const QString& intro) {
  QVBoxLayout* rows = SheetLayout::rows(sheet);
  rows->addWidget(label(sheet, sheet->windowTitle(), 16, Theme::Colors::textPrimary(), QFont::DemiBold));
  rows->addWidget(label(sheet, intro, 11, Theme::Colors::textSecondary()));
  return rows;
}

}  // namespace SetupSheetFrame
