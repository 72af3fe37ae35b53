#include <gtest/gtest.h>

#include <QTest>

#include "kit/desktop/dock_presence.h"
#include "support/test_env.h"
#include "voice/speech_recognizer.h"
#include "voice_fakes.h"

namespace {

using voicetest::FakeAudioInput;
using voicetest::ScriptedEngine;
using voicetest::SettableProbe;
using DictationState = SpeechRecognizer::State;
using Status = SettableProbe::Status;

class SpeechRecognizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto input = std::make_unique<FakeAudioInput>(mic);
    audio = input.get();
    dictation = std::make_unique<SpeechRecognizer>(&engine, std::move(input), probe);
    dictation->onListeningChange = [this](bool on) { listeningChanges.append(on); };
  }
  void listen() {
    dictation->start();
    ASSERT_TRUE(testenv::waitUntil([&] { return dictation->isListening(); }));
  }

  ScriptedEngine engine;
  std::shared_ptr<FakeAudioInput::Log> mic = std::make_shared<FakeAudioInput::Log>();
  std::shared_ptr<SettableProbe> probe = std::make_shared<SettableProbe>();
  FakeAudioInput* audio = nullptr;
  std::unique_ptr<SpeechRecognizer> dictation;
  QList<bool> listeningChanges;
};

TEST_F(SpeechRecognizerTest, PartialsCommitWhenTheRecogniserStartsOver) {
  struct Case {
    QStringList partials;
    QString transcript;
  };
  const QList<Case> cases = {
      {{QStringLiteral("abre o terminal"), QStringLiteral("e")}, QStringLiteral("abre o terminal e")},
      {{QStringLiteral("sim"), QStringLiteral("s")}, QStringLiteral("s")},
      {{QStringLiteral("abre"), QStringLiteral("abre o"), QStringLiteral("abre o terminal")}, QStringLiteral("abre o terminal")},
      // Counted in user-perceived characters: four accented letters, each a base and a combining
      // mark (eight code units), and a one-emoji partial count 4 and 1.
      {{QStringLiteral("e\u0301e\u0301e\u0301e\u0301"), QStringLiteral("👍")}, QStringLiteral("e\u0301e\u0301e\u0301e\u0301 👍")},
      // Three family emoji (many code units each) are only 3 characters: no commit.
      {{QStringLiteral("👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧"), QStringLiteral("a")}, QStringLiteral("a")},
      // Half is rounded down: 9 / 2 = 4, and a 4-character text is not shorter.
      {{QStringLiteral("abcdefghi"), QStringLiteral("wxyz")}, QStringLiteral("wxyz")},
      {{QStringLiteral("abcdefghi"), QStringLiteral("xyz"), QStringLiteral("q")}, QStringLiteral("abcdefghi q")},
  };
  for (const Case& c : cases) {
    listen();
    for (const QString& partial : c.partials) engine.result(partial);
    EXPECT_EQ(dictation->transcript(), c.transcript) << c.partials.join(" | ").toStdString();
    dictation->cancel();
  }
}

TEST_F(SpeechRecognizerTest, FinalResultEndsTheDictationKeepingItsText) {
  listen();
  EXPECT_EQ(listeningChanges, QList<bool>{true});
  EXPECT_EQ(mic->openNow, 1);
  engine.result(QStringLiteral("go forward"));
  engine.result(QStringLiteral("go forward ten meters"), true);
  EXPECT_EQ(dictation->state(), DictationState::idle);
  EXPECT_EQ(dictation->transcript(), QStringLiteral("go forward ten meters"));
  EXPECT_EQ(listeningChanges, (QList<bool>{true, false}));
  EXPECT_EQ(mic->openNow, 0);
}

TEST_F(SpeechRecognizerTest, ResultsAfterStopOrCancelChangeNothing) {
  listen();
  engine.result(QStringLiteral("keep this"));
  const ScriptedEngine::TaskId task = engine.current();
  dictation->stop();
  EXPECT_EQ(engine.ended, QList<ScriptedEngine::TaskId>{task});
  dictation->handleResult(task, QStringLiteral("late"), true, false);
  EXPECT_EQ(dictation->transcript(), QStringLiteral("keep this"));
  EXPECT_EQ(dictation->state(), DictationState::idle);

  listen();
  EXPECT_TRUE(dictation->transcript().isEmpty());  // a start empties the text
  engine.result(QStringLiteral("forget this"));
  const ScriptedEngine::TaskId second = engine.current();
  dictation->cancel();
  dictation->handleResult(second, QStringLiteral("late"), false, false);
  EXPECT_TRUE(dictation->transcript().isEmpty());
  EXPECT_EQ(listeningChanges, (QList<bool>{true, false, true, false}));
}

TEST_F(SpeechRecognizerTest, ALostDeviceEndsTheDictationKeepingItsText) {
  listen();
  engine.result(QStringLiteral("half a sentence"));
  audio->loseDevice();
  EXPECT_EQ(dictation->state(), DictationState::idle);
  EXPECT_EQ(dictation->transcript(), QStringLiteral("half a sentence"));
  EXPECT_EQ(listeningChanges, (QList<bool>{true, false}));
}

TEST_F(SpeechRecognizerTest, StartWhileBusyDoesNothing) {
  probe->mic = Status::notDetermined;
  probe->defer = true;
  dictation->start();
  EXPECT_TRUE(dictation->isBusy());
  dictation->start();
  EXPECT_EQ(probe->waiting(), 1);
  probe->answerAll();
  ASSERT_TRUE(testenv::waitUntil([&] { return dictation->isListening(); }));
  engine.result(QStringLiteral("words"));
  dictation->start();
  EXPECT_EQ(dictation->transcript(), QStringLiteral("words"));
  EXPECT_EQ(mic->starts, 1);
  EXPECT_EQ(engine.begun, 1);
}

TEST_F(SpeechRecognizerTest, Authorisation) {
  struct Case {
    Status mic;
    Status speech;
    bool grantMic;
    Status speechAnswer;
    DictationState state;
    QString detail;
    int micRequests;
    int speechRequests;
    bool raised;
  };
  const QList<Case> cases = {
      {Status::authorized, Status::authorized, true, Status::authorized, DictationState::listening, "mic: ok · fala: ok", 0, 0, false},
      {Status::denied, Status::notDetermined, true, Status::authorized, DictationState::micDenied, "mic: negado · fala: ok", 0, 1, true},
      // Nothing to ask: the app was raised and lowered again at once.
      {Status::authorized, Status::restricted, true, Status::authorized, DictationState::speechDenied, "mic: ok · fala: restrito", 0, 0, false},
      {Status::notDetermined, Status::authorized, false, Status::authorized, DictationState::micDenied, "mic: negado · fala: ok", 1, 0, true},
      {Status::notDetermined, Status::notDetermined, true, Status::denied, DictationState::speechDenied, "mic: ok · fala: negado", 1, 1, true},
      {Status::authorized, Status::notDetermined, true, Status::notDetermined, DictationState::speechDenied, "mic: ok · fala: não pedido", 0, 1, true},
  };
  for (const Case& c : cases) {
    probe->mic = c.mic;
    probe->spoken = c.speech;
    probe->grantMic = c.grantMic;
    probe->speechAnswer = c.speechAnswer;
    probe->micRequests = probe->speechRequests = 0;
    probe->defer = true;
    dictation->start();
    // While a prompt is up, the app holds its place in front.
    EXPECT_EQ(DockPresence::holders().count(DockPresence::Holder::micPrompt) == 1, c.raised) << c.detail.toStdString();
    probe->answerAll();
    probe->answerAll();
    ASSERT_TRUE(testenv::waitUntil([&] { return !dictation->isBusy() || dictation->isListening(); }));
    EXPECT_EQ(dictation->state(), c.state) << c.detail.toStdString();
    EXPECT_EQ(dictation->authDetail(), c.detail);
    EXPECT_EQ(probe->micRequests, c.micRequests) << c.detail.toStdString();
    EXPECT_EQ(probe->speechRequests, c.speechRequests) << c.detail.toStdString();
    EXPECT_TRUE(DockPresence::holders().empty());
    dictation->cancel();
  }
  EXPECT_EQ(mic->starts, 1);  // only the authorised start opened the microphone
}

TEST_F(SpeechRecognizerTest, UnavailableStatesKeepTheMicrophoneClosed) {
  engine.available = false;
  dictation->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return !dictation->isBusy(); }));
  EXPECT_EQ(dictation->state(), DictationState::unavailable);
  EXPECT_EQ(mic->starts, 0);
  engine.available = true;
  audio->setOpens(false);
  dictation->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return !dictation->isBusy(); }));
  EXPECT_EQ(dictation->state(), DictationState::unavailable);
  EXPECT_EQ(engine.begun, 0);
  EXPECT_TRUE(listeningChanges.isEmpty());
  // cancel() in a failed state empties the texts and leaves the state.
  dictation->setTranscript(QStringLiteral("typed"));
  dictation->cancel();
  EXPECT_TRUE(dictation->transcript().isEmpty());
  EXPECT_EQ(dictation->state(), DictationState::unavailable);
}

TEST_F(SpeechRecognizerTest, CleanupDuringTheHandOverDoesNotAbortTheStart) {
  std::function<void()> handOver;
  dictation->acquireMic = [&](std::function<void()> done) { handOver = std::move(done); };
  dictation->start();
  ASSERT_TRUE(handOver);
  dictation->cleanup();
  EXPECT_TRUE(dictation->isBusy());
  handOver();
  ASSERT_TRUE(testenv::waitUntil([&] { return dictation->isListening(); }));
}

}  // namespace
