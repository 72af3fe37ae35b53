#include "fleet/view/fleet_section_title.h"

#include <QLabel>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"

namespace FleetSectionTitle {

QLabel* make(QWidget* parent, const QString& text) {
  QFont font = DisplayFonts::system(9, QFont::DemiBold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
  QLabel* label = PlainLabel::create(parent, font);
  PlainLabel::setTextColor(label, Theme::Colors::textTertiary());
  label->setText(text);
  return label;
}

}  // namespace FleetSectionTitle
