// The small spaced capitals of the fleet monitor's headings ("ALERTS", "LAST HOUR", the state
// groups): a plain-text label in the system font 9, semibold, letter-spaced, tertiary. Main
// thread only.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace FleetSectionTitle {

QLabel* make(QWidget* parent, const QString& text);

}  // namespace FleetSectionTitle
