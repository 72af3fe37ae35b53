#include "kit/widgets/segment_tints.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include "kit/theme.h"

namespace SegmentTints {

void paint(const QButtonGroup& group) {
  for (QAbstractButton* segment : group.buttons()) {
    QPalette colours = segment->palette();
    colours.setColor(QPalette::Button, segment->isChecked() ? Theme::Colors::accent() : Theme::Colors::elevated());
    colours.setColor(QPalette::ButtonText, segment->isChecked() ? Theme::Colors::onTint() : Theme::Colors::textPrimary());
    segment->setPalette(colours);
  }
}

}  // namespace SegmentTints
