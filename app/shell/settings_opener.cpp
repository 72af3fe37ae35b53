#include "shell/settings_opener.h"

#include <QProcess>
#include <QStandardPaths>

#include "kit/localization_manager.h"

namespace SettingsOpener {

QList<Candidate> screenRecordingCandidates() {
  return {
      {QStringLiteral("gnome-control-center"), {QStringLiteral("privacy")}},
      {QStringLiteral("systemsettings"), {}},
      {QStringLiteral("xfce4-settings-manager"), {}},
  };
}

namespace {

bool startFirstFound(const QList<Candidate>& candidates) {
  for (const Candidate& candidate : candidates) {
    const QString path = QStandardPaths::findExecutable(candidate.program);
    if (path.isEmpty()) continue;
    if (QProcess::startDetached(path, candidate.arguments)) return true;
  }
  return false;
}

}  // namespace

QList<Candidate> soundCandidates() {
  return {
      {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
      {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
      {QStringLiteral("pavucontrol"), {}},
  };
}

bool openSoundSettings() { return startFirstFound(soundCandidates()); }

QList<Candidate> notificationCandidates() {
  return {
      {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
      {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
      {QStringLiteral("xfce4-notifyd-config"), {}},
  };
}

bool openNotificationSettings() { return startFirstFound(notificationCandidates()); }

std::optional<QString> openScreenRecordingSettings() {
  if (startFirstFound(screenRecordingCandidates())) return std::nullopt;
  return localized(QStringLiteral("Screen Recording Settings Unavailable"),
                   QStringLiteral("No settings program was found. On this desktop, screen capture "
                                  "needs no separate permission; if it fails, check your desktop's "
                                  "screen-sharing settings."));
}

}  // namespace SettingsOpener
