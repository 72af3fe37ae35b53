// The voice path end to end over a private sound server: espeak-ng speech written into the
// server's microphone, the real recogniser (with a grammar of the spoken phrases), the composition
// root's wiring, a loopback push endpoint, and the spoken replies recorded from the null sink.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "gestures/hand_engine.h"
#include "kit/toaster.h"
#include "gateways/keychain_consent.h"
#include "gateways/messages_client.h"
#include "interaction/runtime_coordinator.h"
#include "bridge/channel_client.h"
#include "bridge/channel_registry.h"
#include "launcher_fixture.h"
#include "pty_session.h"
#include "support/hook_client.h"
#include "support/loopback_http_server.h"
#include "support/pawlet_asker.h"
#include "shell/app_container.h"
#include "decisions/app_state.h"
#include "support/test_env.h"
#include "pulse_server.h"
#include "voice/espeak_speech_output.h"
#include "voice/microphone_hand_over.h"
#include "voice/speaker.h"
#include "voice/speech_recognizer.h"
#include "voice/sphinx_decoder.h"
#include "voice/wake_word_listener.h"

namespace {

LoopbackHttpServer::Response stubAnswer(int status) {
  LoopbackHttpServer::Response response;
  response.status = status;
  return response;
}

using testenv::kSlowWait;

class PulseEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    ASSERT_TRUE(pulse.start()) << pulse.error().toStdString();
    QSettings().setValue(VoiceSettings::kSttLanguageCode, QStringLiteral("en-US"));
    // espeak's voice defeats the general model; a grammar of the test's phrases decodes it.
    ASSERT_TRUE(testenv::writeFile(grammar(), "#JSGF V1.0;\ngrammar voice;\n"
                                              "public <phrase> = ambrel claude run the tests | ambrel code stop the camera"
                                              " | go forward ten meters;\n"));
    SphinxDecoder::Config config = SphinxDecoder::defaultConfig();
    config.grammar = grammar();
    SphinxDecoder::shared().setConfig(config);
    container = std::make_unique<AppContainer>(noHelper.path());
    QObject::connect(&Toaster::shared(), &Toaster::presented, [this](const QString& m) { toasts.append(m); });
    server.setHandler([this](const LoopbackHttpServer::Request&) { return stubAnswer(status); });
    ChannelSession session;
    session.instance = QStringLiteral("stub");
    session.port = server.port();
    session.token = QStringLiteral("tok-e2e");
    session.cwd = QStringLiteral("/tmp/projects/demo");
    session.startedAt = QDateTime::currentDateTimeUtc();
    ChannelClient::setChannelSessions(
        [this, session] { return withSession ? QList<ChannelSession>{session} : QList<ChannelSession>{}; });
  }
  void TearDown() override {
    ChannelClient::setChannelSessions([] { return QList<ChannelSession>{}; });
    container.reset();
  }
  // `text` said once: as much sound as one synthesis of it. A busy machine may leave the stream
  // short of samples for a moment, which splits the words into spans but adds no sound.
  static void expectSaidOnce(const QList<SoundSpan>& spans, const QString& text) {
    const EspeakSpeechOutput::Pcm once = EspeakSpeechOutput::synthesize({{text, 0}}, QStringLiteral("en-us"));
    const double length = static_cast<double>(once.pauseStarts.last()) / once.sampleRate;
    EXPECT_NEAR(soundingSeconds(spans), length, 0.25 * length + 0.05)
        << spans.size() << " spans for \"" << text.toStdString() << '"';
  }
  QString grammar() const { return noHelper.filePath(QStringLiteral("phrases.gram")); }
  WakeWordListener& listener() { return *container->wakeWord(); }
  // Ends the recording once the speaker is done and the recording holds a stretch of silence
  // after its last sound (in recorded time, which a busy machine does not shorten).
  QByteArray recordingWhenQuiet() {
    constexpr double kQuietSeconds = 1.5;
    EXPECT_TRUE(testenv::waitUntil([&] {
      if (container->speaker()->isSpeaking()) return false;
      const QByteArray pcm = pulse.recorded();
      const QList<SoundSpan> spans = soundSpans(pcm);
      return !spans.isEmpty() && pcm.size() / 32000.0 - spans.last().end >= kQuietSeconds;
    }, kSlowWait));
    return pulse.stopRecording();
  }
  void listen() {
    container->voiceSettings().setWakeWordEnabled(true);
    ASSERT_TRUE(testenv::waitUntil([&] { return listener().state() == WakeWordListener::State::listening; }, kSlowWait));
  }

  QTemporaryDir noHelper;
  PulseServer pulse;
  LoopbackHttpServer server;
  int status = 200;
  bool withSession = true;
  std::unique_ptr<AppContainer> container;
  QStringList toasts;
};

TEST_F(PulseEndToEnd, TheWakePhrasePushesTheCommandAndSaysSent) {
  listen();
  QList<bool> wakeStates;
  QStringList utterances;
  auto routed = listener().onUtterance;
  // The utterance ends the silence timeout after the last new text: not before it (a coarse
  // timer may fire 5 % early, and both it and the elapsed time here count whole milliseconds,
  // so the earliest reads 1 ms under that), and before a precise reference started with it at the timeout's
  // latest plus 0.2 s, which a busy event loop delays as much.
  const int silenceMs = static_cast<int>(listener().silenceTimeout * 1000);
  QElapsedTimer sinceHeard;
  QTimer reference;
  reference.setSingleShot(true);
  reference.setTimerType(Qt::PreciseTimer);
  QString heard;
  QObject::connect(&listener(), &WakeWordListener::textsChanged, [&] {
    if (listener().lastHeard() == heard) return;
    heard = listener().lastHeard();
    sinceHeard.start();
    reference.start(silenceMs * 105 / 100 + 200);
  });
  listener().onUtterance = [&, routed](const QString& text) {
    utterances.append(text);
    EXPECT_GE(sinceHeard.elapsed(), silenceMs * 95 / 100 - 1);
    EXPECT_TRUE(reference.isActive()) << "ended " << sinceHeard.elapsed() << " ms after the last text";
    routed(text);
  };
  auto glow = listener().onWakeStateChange;
  listener().onWakeStateChange = [&, glow](bool on) {
    wakeStates.append(on);
    glow(on);
  };
  ASSERT_TRUE(pulse.startRecording());
  pulse.say(PulseServer::speech(QStringLiteral("ambrel claude run the tests")));
  ASSERT_TRUE(testenv::waitUntil([&] { return listener().lastHeard() == QStringLiteral("ambrel claude run the tests"); }, kSlowWait));
  EXPECT_EQ(wakeStates.value(0), true);
  ASSERT_TRUE(testenv::waitUntil([&] { return !server.requests().isEmpty(); }, kSlowWait));
  EXPECT_EQ(utterances, QStringList{QStringLiteral("claude run the tests")});
  const LoopbackHttpServer::Request& push = server.requests().first();
  EXPECT_EQ(push.body, "run the tests");
  EXPECT_EQ(push.headers.value("x-zb-token"), "tok-e2e");
  EXPECT_EQ(push.headers.value("content-type"), "text/plain; charset=utf-8");
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts.first(), QStringLiteral("Sent to Claude: run the tests"));
  EXPECT_TRUE(listener().lastError().isEmpty());
  const QList<SoundSpan> spans = soundSpans(recordingWhenQuiet());
  ASSERT_FALSE(spans.isEmpty());
  expectSaidOnce(spans, QStringLiteral("Sent"));
}

TEST_F(PulseEndToEnd, TheChatAnswerIsSpokenWhenItShows) {
  const QString said = QStringLiteral("the answer is ready");
  LoopbackHttpServer chat([&](const LoopbackHttpServer::Request&) {
    LoopbackHttpServer::Response response;
    response.body = QJsonDocument(QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", said}}}}}).toJson();
    return response;
  });
  KeychainConsent::store(KeychainConsent::Decision::granted);
  QDir().mkpath(testenv::home() + "/.claude");
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/.claude/.credentials.json",
                                 R"({"claudeAiOauth": {"accessToken": "sk-ant-oat01-test", "expiresAt": 1}})"));
  QSettings().setValue(MessagesClient::baseURLKey, chat.baseUrl());
  container->voiceSettings().setSpeechEnabled(true);
  ASSERT_TRUE(pulse.startRecording());
  container->runtime()->sendSelection(QStringLiteral("what is this"), QStringLiteral("ZEBRA 4711"), false);
  ASSERT_TRUE(testenv::waitUntil([&] { return container->runtime()->conversationHistory().size() == 2; }, kSlowWait));
  const QList<SoundSpan> spans = soundSpans(recordingWhenQuiet());
  ASSERT_FALSE(spans.isEmpty()) << "nothing was spoken";
  expectSaidOnce(spans, said);
}

TEST_F(PulseEndToEnd, TheSpokenCommandReachesARealChannelSession) {
  LauncherFixture fixture;
  PtySession terminal({testenv::binary("ferrule").toStdString(), "launch"}, fixture.folder, fixture.environment());
  ASSERT_TRUE(terminal.waitForScreen("fake-claude ready")) << terminal.screen();
  // The registry reader itself, over the launched session's home.
  const QString state = QString::fromStdString(fixture.home) + QStringLiteral("/.ambrel");
  ChannelClient::setChannelSessions([state] { return ChannelRegistry::live(state + QStringLiteral("/sessions"), state); });
  ASSERT_TRUE(testenv::waitUntil([] { return ChannelClient::target().has_value(); }, kSlowWait));
  listen();
  pulse.say(PulseServer::speech(QStringLiteral("ambrel claude run the tests")));
  EXPECT_TRUE(testenv::waitUntil([&] {
    return fixture.serverOutput().find(R"("method":"notifications/claude/channel","params":{"content":"run the tests")") !=
           std::string::npos;
  }, kSlowWait)) << fixture.serverOutput();
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.isEmpty(); }, kSlowWait));
  // The toast names the channel session it went to.
  const QString name = ChannelClient::target() ? ChannelClient::target()->name : QString();
  ASSERT_FALSE(name.isEmpty());
  EXPECT_EQ(toasts.first(), QStringLiteral("Sent to Claude (") + name + QStringLiteral("): run the tests"));
  EXPECT_TRUE(server.requests().isEmpty()) << "the stand-in endpoint was not used";
  terminal.type("/exit 0\r");
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST_F(PulseEndToEnd, ARefusedOrMissingSessionIsReported) {
  listen();
  status = 401;
  ASSERT_TRUE(pulse.startRecording());
  pulse.say(PulseServer::speech(QStringLiteral("ambrel claude run the tests")));
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.isEmpty(); }, kSlowWait));
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(toasts.first(), QStringLiteral("Cannot send: no agent session to take it"));
  EXPECT_EQ(listener().lastError(), QStringLiteral("Sending to the agent failed"));
  expectSaidOnce(soundSpans(recordingWhenQuiet()), QStringLiteral("Couldn't send"));

  // Without a target the same failure comes at once, with nothing on the wire.
  withSession = false;
  toasts.clear();
  listener().setLastError(QString());
  container->commandRouter()->route(QStringLiteral("claude run the tests"), QStringLiteral("voz"));
  EXPECT_EQ(listener().lastError(), QStringLiteral("Sending to the agent failed"));  // at once
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.isEmpty(); }, kSlowWait));  // after the toast before it
  EXPECT_EQ(toasts.first(), QStringLiteral("Cannot send: no agent session to take it"));
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(PulseEndToEnd, AClosedCommandStopsTheCameraAndPushesNothing) {
  listen();
  pulse.say(PulseServer::speech(QStringLiteral("ambrel code stop the camera")));
  ASSERT_TRUE(testenv::waitUntil([&] { return !listener().lastAction().isEmpty(); }, kSlowWait));
  EXPECT_EQ(listener().lastAction(), QStringLiteral("Camera off"));
  EXPECT_FALSE(container->handEngine()->isRunning());
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts.first(), QStringLiteral("Camera off"));
  QTest::qWait(300);
  EXPECT_TRUE(server.requests().isEmpty());
}

// Dictation and the listener over the real microphone, handing it over as the composition root
// does, with the runtime's part (switching the listener back on) done by the test.
struct MicrophonePair {
  SpeechRecognizer dictation;
  WakeWordListener listener;
  MicrophonePair() {
    const QLocale english(QStringLiteral("en_US"));
    dictation.localeProvider = [english] { return english; };
    listener.localeProvider = [english] { return english; };
    dictation.acquireMic = [this](std::function<void()> done) {
      MicrophoneHandOver::acquire(&listener, &dictation, std::move(done));
    };
  }
};

TEST_F(PulseEndToEnd, DictationTakesTheMicrophoneFromTheListener) {
  MicrophonePair pair;
  pair.listener.setActive(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return pair.listener.state() == WakeWordListener::State::listening; }, kSlowWait));
  int most = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { most = std::max(most, pulse.recordingStreams()); });
  poll.start(20);
  QElapsedTimer since;
  since.start();
  pair.dictation.start();
  pair.dictation.start();  // an overlapping start does nothing
  ASSERT_TRUE(testenv::waitUntil([&] { return pair.dictation.isListening(); }, kSlowWait));
  EXPECT_GE(since.elapsed(), MicrophoneHandOver::kSettleMs);
  EXPECT_EQ(pair.listener.state(), WakeWordListener::State::off);
  pulse.say(PulseServer::speech(QStringLiteral("go forward ten meters")));
  ASSERT_TRUE(testenv::waitUntil([&] { return pair.dictation.transcript() == QStringLiteral("go forward ten meters"); }, kSlowWait));
  pair.dictation.stop();
  pair.listener.setActive(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return pair.listener.state() == WakeWordListener::State::listening; }, kSlowWait));
  QTest::qWait(300);
  EXPECT_EQ(most, 1);
}

TEST_F(PulseEndToEnd, DictationWithNothingWaitingStopsOnceItListens) {
  // A question answered during the hand-over leaves dictation with nothing to wait for: the
  // runtime ends it as soon as it listens, and the wake word comes back.
  listen();
  SpeechRecognizer& dictation = *container->speechRecognizer();
  QList<bool> listening;
  auto glow = dictation.onListeningChange;
  dictation.onListeningChange = [&, glow](bool on) {
    listening.append(on);
    glow(on);
  };
  int most = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { most = std::max(most, pulse.recordingStreams()); });
  poll.start(20);
  dictation.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return listening == QList<bool>{true, false}; }, kSlowWait));
  EXPECT_FALSE(dictation.isBusy());
  ASSERT_TRUE(testenv::waitUntil([&] { return listener().state() == WakeWordListener::State::listening; }, kSlowWait));
  QTest::qWait(300);
  EXPECT_EQ(most, 1);
}

TEST_F(PulseEndToEnd, ALostSoundServerEndsDictationKeepingItsText) {
  MicrophonePair pair;
  SpeechRecognizer& dictation = pair.dictation;
  dictation.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return dictation.isListening(); }, kSlowWait));
  pulse.say(PulseServer::speech(QStringLiteral("go forward ten meters")));
  ASSERT_TRUE(testenv::waitUntil([&] { return !dictation.transcript().isEmpty(); }, kSlowWait));
  pulse.kill();
  ASSERT_TRUE(testenv::waitUntil([&] { return dictation.state() != SpeechRecognizer::State::listening; }, kSlowWait));
  EXPECT_EQ(dictation.state(), SpeechRecognizer::State::idle);
  EXPECT_FALSE(dictation.transcript().isEmpty());
  // The listener then finds no microphone: it stays unavailable and the main thread answers.
  pair.listener.setActive(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return pair.listener.state() == WakeWordListener::State::unavailable; }, kSlowWait));
  QElapsedTimer tick;
  tick.start();
  QTest::qWait(100);
  EXPECT_LT(tick.elapsed(), 1000);
}

TEST_F(PulseEndToEnd, APendingRequestIsAnnouncedOnce) {
  ASSERT_TRUE(pulse.startRecording());
  overlaytest::Pawlet pawlet(overlaytest::bashRequest(QStringLiteral("ls -la")));
  int announcements = 0;
  QObject::connect(container->speaker(), &Speaker::spokeSegments, [&] { ++announcements; });
  ASSERT_TRUE(testenv::waitUntil([&] { return container->appState()->pending().size() == 1; }, kSlowWait));
  const QList<SoundSpan> spans = soundSpans(recordingWhenQuiet());
  // The two sentences, once: as much sound as their synthesis holds (an underrun on a busy
  // machine adds silence, not sound), and the ticks meanwhile add nothing.
  const EspeakSpeechOutput::Pcm said =
      EspeakSpeechOutput::synthesize(Speaker::permissionSegments(QStringLiteral("en")), QStringLiteral("en-us"));
  const double saidSeconds =
      soundingSeconds(soundSpans(said.samples.left(said.pauseStarts.last() * 2), 0.1, said.sampleRate));
  ASSERT_FALSE(spans.isEmpty());
  EXPECT_NEAR(soundingSeconds(spans), saidSeconds, 0.15 * saidSeconds);
  EXPECT_EQ(announcements, 1);
}

}  // namespace
