// The one style of a usage dashboard block's heading: the localised key in the system face,
// 10 pt semibold, letter spacing 1.3 pt, in the secondary text colour, as plain text. Main thread.
#pragma once

class QLabel;
class QString;
class QWidget;

namespace UsageSectionLabel {

QLabel* make(const QString& key, QWidget* parent);

}  // namespace UsageSectionLabel
