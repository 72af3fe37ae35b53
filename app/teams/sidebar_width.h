// The Teams sidebar's width: the stored "cockpit.groupSidebarWidth" as read, and the width shown
// for a stored or dragged value (whole points, halves away from zero, kept to 190–460). Pure.
#pragma once

#include <QString>

class QSettings;

namespace SidebarWidth {

inline const QString kKey = QStringLiteral("cockpit.groupSidebarWidth");
constexpr double kDefault = 210;
constexpr int kNarrowest = 190;
constexpr int kWidest = 460;

// The stored width; a value that is not a finite number above 0 reads as the default.
double stored(const QSettings& settings);
int shown(double width);

}  // namespace SidebarWidth
