#include "voice/speech_permission_probe.h"

#include "kit/desktop/dock_presence.h"

namespace {

class DesktopSpeechPermissions : public SpeechPermissionProbe {
 public:
  Status microphone() const override { return Status::authorized; }
  Status speech() const override { return Status::authorized; }
  void requestMicrophone(std::function<void(bool)> done) override { done(true); }
  void requestSpeech(std::function<void(Status)> done) override { done(Status::authorized); }
};

QString statusWord(SpeechPermissionProbe::Status status, bool speech) {
  switch (status) {
    case SpeechPermissionProbe::Status::authorized:
      return QStringLiteral("ok");
    case SpeechPermissionProbe::Status::denied:
      return QStringLiteral("negado");
    case SpeechPermissionProbe::Status::restricted:
      return QStringLiteral("restrito");
    case SpeechPermissionProbe::Status::notDetermined:
      return speech ? QStringLiteral("não pedido") : QStringLiteral("?");
  }
  return QStringLiteral("?");
}

}  // namespace

std::shared_ptr<SpeechPermissionProbe> SpeechPermissionProbe::desktop() {
  static const std::shared_ptr<SpeechPermissionProbe> probe = std::make_shared<DesktopSpeechPermissions>();
  return probe;
}

QString SpeechPermissionProbe::detail(Status microphone, Status speech) {
  return QStringLiteral("mic: ") + statusWord(microphone, false) + QStringLiteral(" · fala: ") +
         statusWord(speech, true);
}

void SpeechPermissionProbe::askUndetermined(std::function<void(Status, Status)> done) {
  DockPresence::acquire(DockPresence::Holder::micPrompt);
  const Status speechBefore = speech();
  auto finish = [done = std::move(done)](Status mic, Status spoken) {
    DockPresence::release(DockPresence::Holder::micPrompt);
    done(mic, spoken);
  };
  auto askSpeech = [this, speechBefore, finish](Status mic) {
    if (speechBefore != Status::notDetermined) {
      finish(mic, speechBefore);
      return;
    }
    requestSpeech([finish, mic](Status spoken) { finish(mic, spoken); });
  };
  const Status micBefore = microphone();
  if (micBefore != Status::notDetermined) {
    askSpeech(micBefore);
    return;
  }
  requestMicrophone([askSpeech](bool granted) { askSpeech(granted ? Status::authorized : Status::denied); });
}
