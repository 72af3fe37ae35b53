#include "voice/view/voice_wiring.h"

#include <QPointer>
#include <QTimer>

#include "bridge/channel_client.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_redactor.h"
#include "voice/command_router.h"
#include "voice/microphone_hand_over.h"
#include "voice/speaker.h"
#include "voice/speech_recognizer.h"
#include "voice/view/wake_glow_controller.h"
#include "voice/voice_settings.h"
#include "voice/wake_word_listener.h"

namespace VoiceWiring {
namespace {

// Lives while the voice is wired: answers that arrive later check it.
using Life = QPointer<QObject>;

QString sentDestinationLabel(const Parts& parts) {
  const QString name = parts.sessionName ? parts.sessionName() : QString();
  return name.isEmpty() ? QStringLiteral("Claude") : QStringLiteral("Claude (") + name + u')';
}

void reportSend(const Parts& parts, bool ok, const QString& text) {
  if (ok) {
    parts.markAwaitingReply();
    parts.wakeWord.setLastError(QString());
    parts.glow.confirmSend();
  } else {
    parts.wakeWord.setLastError(localized(QStringLiteral("Send Failed Channel")));
  }
  if (parts.settings.speechEnabled()) parts.speaker.say(localized(ok ? QStringLiteral("Sent") : QStringLiteral("Couldn't send")));
  if (ok)
    Toaster::shared().show(
        EnvRedactor::redact(localizedFormat(QStringLiteral("Sent To Destination"), {sentDestinationLabel(parts), text})),
        Toaster::Style::success);
  else
    Toaster::shared().show(EnvRedactor::redact(localized(QStringLiteral("Cannot Send No Session"))),
                           Toaster::Style::error);
}

void sendToAgent(const Parts& parts, const Life& life, const QString& text) {
  const std::optional<AgentTarget> target = ChannelClient::target();
  if (!target) return reportSend(parts, false, text);
  ChannelClient::push(text, *target, [parts, life, text](bool ok) {
    // A push answers on the main thread already; a typed card answers before push returns, so
    // the report waits for the router's call to end.
    QTimer::singleShot(0, life, [parts, life, ok, text] {
      if (life) reportSend(parts, ok, text);
    });
  });
}

void wireDictation(const Parts& parts, const Life& life) {
  parts.speaker.languageProvider = [settings = &parts.settings] { return settings->spokenLanguageCode(); };
  parts.recognizer.localeProvider = [settings = &parts.settings] { return settings->sttLocale(); };
  parts.recognizer.acquireMic = [wakeWord = &parts.wakeWord, life](std::function<void()> done) {
    if (!life) return done();
    MicrophoneHandOver::acquire(wakeWord, life, std::move(done));
  };
  parts.recognizer.onListeningChange = [parts, life](bool listening) {
    if (!life) return;
    if (!listening) return parts.glow.hide();
    parts.glow.show(600);
    parts.syncSpeechLifecycle();
  };
}

void wireWakeWord(const Parts& parts) {
  parts.wakeWord.localeProvider = [settings = &parts.settings] { return settings->sttLocale(); };
  parts.wakeWord.onUtterance = [router = &parts.router](const QString& text) { router->route(text, QStringLiteral("voz")); };
  parts.wakeWord.onWakeStateChange = [glow = &parts.glow](bool capturing) {
    if (capturing)
      glow->show(6);
    else
      glow->hide();
  };
}

void wireRouter(const Parts& parts, const Life& life) {
  CommandRouter& router = parts.router;
  router.currentLanguage = parts.speaker.languageProvider;
  router.sendToChannel = [parts, life](const QString& text) { sendToAgent(parts, life, text); };
  router.onResult = [parts](const QString& confirmation) {
    parts.wakeWord.setLastAction(confirmation);
    parts.wakeWord.setLastError(QString());
    if (parts.settings.speechEnabled() && !confirmation.isEmpty()) parts.speaker.say(confirmation);
    Toaster::shared().show(EnvRedactor::redact(confirmation), Toaster::Style::success);
  };
  router.closedCommands = {
      {QStringLiteral("pt"),
       {{{QStringLiteral("parar gestos"), QStringLiteral("pare a camera"), QStringLiteral("parar a camera"),
          QStringLiteral("desligue a camera"), QStringLiteral("desligar a camera")},
         parts.stopCamera},
        {{QStringLiteral("iniciar gestos")}, parts.startGestures}}},
      {QStringLiteral("en"),
       {{{QStringLiteral("stop gestures"), QStringLiteral("stop the camera"), QStringLiteral("turn off the camera")},
         parts.stopCamera},
        {{QStringLiteral("start gestures")}, parts.startGestures}}},
  };
}

QList<QMetaObject::Connection> followVoiceSettings(const Parts& parts) {
  Speaker* speaker = &parts.speaker;
  WakeWordListener* wakeWord = &parts.wakeWord;
  speaker->isEnabled = parts.settings.speechEnabled();
  return {QObject::connect(&parts.settings, &VoiceSettings::speechEnabledChanged, speaker,
                           [speaker](bool enabled) {
                             speaker->isEnabled = enabled;
                             if (!enabled) speaker->stopSpeaking();
                           }),
          QObject::connect(&parts.settings, &VoiceSettings::sttLanguageCodeChanged, wakeWord, [wakeWord] {
            if (wakeWord->isActive()) wakeWord->reloadLocale();
          })};
}

void leaveIdle(const Parts& parts) {
  parts.speaker.languageProvider = [] { return QStringLiteral("pt"); };
  parts.recognizer.localeProvider = [] { return QLocale::system(); };
  parts.recognizer.acquireMic = [](std::function<void()> done) { done(); };
  parts.recognizer.onListeningChange = nullptr;
  parts.wakeWord.localeProvider = [] { return QLocale::system(); };
  parts.wakeWord.onUtterance = nullptr;
  parts.wakeWord.onWakeStateChange = nullptr;
  parts.router.currentLanguage = [] { return QStringLiteral("pt"); };
  parts.router.sendToChannel = [](const QString&) {};
  parts.router.onResult = [](const QString&) {};
  parts.router.closedCommands.clear();
}

}  // namespace

WiringUndo wire(Parts parts) {
  auto* life = new QObject();
  const Life alive(life);
  wireDictation(parts, alive);
  wireWakeWord(parts);
  wireRouter(parts, alive);
  return WiringUndos::disconnecting(followVoiceSettings(parts), [parts, life] {
    leaveIdle(parts);
    delete life;
  });
}

}  // namespace VoiceWiring
