// Opens the desktop's own privacy, screen-sharing, sound or notification settings where a settings program is installed;
// otherwise hands back a text for a toast that tells the user what to do.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace SettingsOpener {

struct Candidate {
  QString program;
  QStringList arguments;
};

// The settings programs tried, in order (GNOME, KDE, XFCE).
QList<Candidate> screenRecordingCandidates();
// Starts the first candidate found in PATH (detached). Returns nothing when one started, else the
// toast-ready hint.
std::optional<QString> openScreenRecordingSettings();
// The sound settings (GNOME, KDE, then the PulseAudio mixer), where the microphone is chosen.
QList<Candidate> soundCandidates();
// Starts the first sound-settings program found in PATH (detached); false when none started.
bool openSoundSettings();
// The notification settings (GNOME, KDE, XFCE's notification daemon).
QList<Candidate> notificationCandidates();
// Starts the first notification-settings program found in PATH (detached); false when none started.
bool openNotificationSettings();

}  // namespace SettingsOpener

namespace ScreenRecordingPermission {
// The settings window's screen-recording row; returns the hint when no settings program exists.
inline std::optional<QString> openSettings() { return SettingsOpener::openScreenRecordingSettings(); }
}  // namespace ScreenRecordingPermission
