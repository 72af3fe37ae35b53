#include "usage/view/dashboard/usage_section_label.h"

#include <QLabel>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"

namespace UsageSectionLabel {

QLabel* make(const QString& key, QWidget* parent) {
  QFont font = DisplayFonts::system(10, QFont::DemiBold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
  QLabel* label = PlainLabel::create(parent, font);
  label->setText(localized(key));
  PlainLabel::setTextColor(label, Theme::Colors::textSecondary());
  return label;
}

}  // namespace UsageSectionLabel
