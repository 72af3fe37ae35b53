// The permissions centre's sources on this desktop. The camera is the app's own consent and the
// video nodes' access (CameraPermission); the microphone and speech come from the speech probe,
// which keeps no per-application consent here; Accessibility is whether synthetic input works;
// screen recording is allowed wherever the app runs on X11 (any client may read the screen);
// notifications are whether a notification server answers. Settings open through the desktop's
// own programs where one is installed; otherwise a hint says what to do instead. Missing are: the
// camera without a video node, the microphone without an audio input, and speech (the microphone
// too, which serves it) without the recognition model for the dictation language. Main thread.
#pragma once

#include <QLocale>
#include <functional>
#include <memory>

#include "settings/permission_sources.h"

class SpeechPermissionProbe;

class DesktopPermissionSources : public PermissionSources {
 public:
  // `dictationLocale` is the language speech is recognised in (the voice settings').
  DesktopPermissionSources(std::shared_ptr<SpeechPermissionProbe> speech, std::function<QLocale()> dictationLocale);

  Status status(Permission permission) override;
  bool accessibilityTrusted() override;
  bool screenCaptureAllowed() override;
  void notificationStatus(QObject* context, std::function<void(Status)> done) override;
  void request(Permission permission, QObject* context, std::function<void()> done) override;
  std::optional<QString> openSettings(Permission permission) override;
  std::optional<QString> missing(Permission permission) override;

 private:
  bool speechModelMissing() const;

  std::shared_ptr<SpeechPermissionProbe> speech_;
  std::function<QLocale()> dictationLocale_;
};
