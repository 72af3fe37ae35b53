#include "shell/desktop_permission_sources.h"

#include <QGuiApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>

#include "actuation/accessibility_permission.h"
#include "actuation/actuation.h"
#include "alerts/native_notifier.h"
#include "gestures/camera_permission.h"
#include "kit/localization_manager.h"
#include "shell/settings_opener.h"
#include "voice/speech_locale.h"
#include "voice/speech_permission_probe.h"
#include "voice/sphinx_decoder.h"
#include "voice/speech_recognizer.h"

namespace {

using Status = PermissionSources::Status;

Status fromCamera(CameraAuthorization authorization) {
  switch (authorization) {
    case CameraAuthorization::authorized: return Status::authorized;
    case CameraAuthorization::denied: return Status::denied;
    case CameraAuthorization::restricted: return Status::restricted;
    case CameraAuthorization::notDetermined: return Status::notDetermined;
  }
  return Status::unknown;
}

Status fromSpeechProbe(SpeechPermissionProbe::Status status) {
  switch (status) {
    case SpeechPermissionProbe::Status::authorized: return Status::authorized;
    case SpeechPermissionProbe::Status::denied: return Status::denied;
    case SpeechPermissionProbe::Status::restricted: return Status::restricted;
    case SpeechPermissionProbe::Status::notDetermined: return Status::notDetermined;
  }
  return Status::unknown;
}

Status fromPermState(PermState state) {
  switch (state) {
    case PermState::granted: return Status::authorized;
    case PermState::denied: return Status::denied;
    case PermState::notRequested: return Status::notDetermined;
  }
  return Status::unknown;
}

// `done` once, while `context` lives.
std::function<void()> whileAlive(QObject* context, std::function<void()> done) {
  return [guard = QPointer<QObject>(context), done = std::move(done)] {
    if (guard && done) done();
  };
}

std::optional<QString> hintUnless(bool opened, const char* key, const char* text) {
  if (opened) return std::nullopt;
  return localized(QString::fromLatin1(key), QString::fromUtf8(text));
}

}  // namespace

DesktopPermissionSources::DesktopPermissionSources(std::shared_ptr<SpeechPermissionProbe> speech,
                                                   std::function<QLocale()> dictationLocale)
    : speech_(std::move(speech)), dictationLocale_(std::move(dictationLocale)) {}

Status DesktopPermissionSources::status(Permission permission) {
  switch (permission) {
    case Permission::camera: return fromCamera(CameraPermission::authorizationStatus());
    case Permission::microphone: return fromSpeechProbe(speech_->microphone());
    case Permission::speech: return fromSpeechProbe(speech_->speech());
    default: return Status::unknown;
  }
}

std::optional<QString> DesktopPermissionSources::missing(Permission permission) {
  switch (permission) {
    case Permission::camera:
      if (!CameraPermission::hasDevice()) return localized(QStringLiteral("Permission Missing Camera"));
      return std::nullopt;
    case Permission::microphone:
      if (QMediaDevices::audioInputs().isEmpty()) return localized(QStringLiteral("Permission Missing Microphone"));
      [[fallthrough]];
    case Permission::speech:
      if (speechModelMissing()) return localized(QStringLiteral("Permission Missing Speech Model"));
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The recogniser serves the dictation language only with its model installed.
bool DesktopPermissionSources::speechModelMissing() const {
  const QLocale locale = dictationLocale_ ? dictationLocale_() : SpeechLocale::fromCode({});
  return !SpeechLocale::recognizable(locale) || !SphinxDecoder::installed(SphinxDecoder::defaultConfig());
}

bool DesktopPermissionSources::accessibilityTrusted() { return Actuation::isTrusted(); }

bool DesktopPermissionSources::screenCaptureAllowed() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

void DesktopPermissionSources::notificationStatus(QObject* context, std::function<void(Status)> done) {
  NativeNotifier::shared().authorization([guard = QPointer<QObject>(context), done = std::move(done)](PermState state) {
    if (guard) done(fromPermState(state));
  });
}

void DesktopPermissionSources::request(Permission permission, QObject* context, std::function<void()> done) {
  auto answered = whileAlive(context, std::move(done));
  switch (permission) {
    case Permission::camera: CameraPermission::requestAccess(context, [answered](bool) { answered(); }); return;
    case Permission::microphone: speech_->requestMicrophone([answered](bool) { answered(); }); return;
    case Permission::speech: speech_->requestSpeech([answered](SpeechPermissionProbe::Status) { answered(); }); return;
    case Permission::accessibility: AccessibilityPermission::prompt(); break;
    // Nothing to ask: X11 lets any client read the screen, and notification servers never prompt.
    case Permission::screenRecording:
    case Permission::notifications: break;
  }
  answered();
}

std::optional<QString> DesktopPermissionSources::openSettings(Permission permission) {
  switch (permission) {
    case Permission::camera:
      // Its own toast names the device and the group that grants it.
      CameraPermission::openPrivacySettings();
      return std::nullopt;
    case Permission::microphone:
      return hintUnless(SettingsOpener::openSoundSettings(), "Microphone Settings Unavailable",
                        "No sound settings program was found. Choose and unmute the microphone in your "
                        "desktop's sound settings.");
    case Permission::speech:
      return hintUnless(SpeechRecognizer::openPrivacy(QStringLiteral("Privacy_SpeechRecognition")),
                        "Speech Settings Unavailable",
                        "Speech is recognised on this computer. No sound settings program was found for "
                        "the microphone it listens to.");
    case Permission::accessibility:
      return hintUnless(false, "Accessibility Nothing To Grant",
                        "This desktop has no accessibility permission to grant: gesture shortcuts work "
                        "when the X server offers the XTEST and XInput 2 extensions.");
    case Permission::screenRecording: return ScreenRecordingPermission::openSettings();
    case Permission::notifications:
      return hintUnless(SettingsOpener::openNotificationSettings(), "Notification Settings Unavailable",
                        "No notification settings program was found. Notifications show while a "
                        "notification server (your desktop's own, or one such as dunst) runs.");
  }
  return std::nullopt;
}
