// Where the cockpit window stands: the saved frame when it is a geometry that lies on a screen,
// else 1180 × 760 centred in the available area of the overlay screen. The frame is kept in the
// settings under "windowFrame.cockpit".
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

class QSettings;
class QWidget;

namespace CockpitWindowFrame {

inline constexpr QSize kContentSize{1180, 760};
inline constexpr QSize kMinimumSize{520, 360};
inline const char* const kSettingsKey = "windowFrame.cockpit";

// The default frame: the content size centred in `available` (clamped to it).
QRect centred(const QRect& available);
// Whether `frame` overlaps one of the screens' areas enough to be taken hold of.
bool onSomeScreen(const QRect& frame, const QList<QRect>& screens);
// The frame recorded in saved window geometry; none when the bytes are not one.
std::optional<QRect> savedFrame(const QByteArray& saved);
// Restores the saved frame on `window`, or centres it; true when the saved frame was used.
bool restore(QWidget& window, QSettings& settings);
void save(const QWidget& window, QSettings& settings);

}  // namespace CockpitWindowFrame
