#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QUuid>

#include "decisions/pending_decision.h"
#include "voice/espeak_speech_output.h"
#include "voice/speaker.h"
#include "voice_fakes.h"

namespace {

using voicetest::RecordingOutput;
using Segment = Speaker::Segment;

PendingDecision permission() {
  PendingDecision decision;
  decision.id = QUuid::createUuid();
  decision.kind = PendingDecision::Kind::permission;
  return decision;
}

PendingDecision question(QList<int> optionIds, int questions = 1) {
  PendingDecision decision = permission();
  decision.kind = PendingDecision::Kind::question;
  for (int q = 0; q < questions; ++q) {
    DecisionQuestion item;
    item.prompt = QStringLiteral("Which one %1?").arg(q);
    for (int id : optionIds) item.options.append({id, QStringLiteral("choice %1").arg(id), QString()});
    decision.questions.append(item);
  }
  return decision;
}

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    speaker.isEnabled = true;
    speaker.languageProvider = [this] { return language; };
  }
  std::shared_ptr<RecordingOutput::Log> log = std::make_shared<RecordingOutput::Log>();
  Speaker speaker{std::make_unique<RecordingOutput>(log)};
  QString language = QStringLiteral("en");
};

TEST_F(SpeakerTest, PermissionIsSaidOncePerPendingDecision) {
  const PendingDecision decision = permission();
  speaker.announcePermission(decision);
  speaker.announcePermission(decision);
  ASSERT_EQ(log->spoken.size(), 1);
  EXPECT_EQ(log->spoken.first(), (QList<Segment>{{QStringLiteral("Permission requested."), 0.15},
                                                 {QStringLiteral("Yes, always, no, or cancel."), 0}}));
  EXPECT_TRUE(speaker.announced().contains(decision.id.toString(QUuid::WithoutBraces).toUpper()));
  speaker.keepOnly({QUuid::createUuid()});
  speaker.announcePermission(decision);
  EXPECT_EQ(log->spoken.size(), 2);
}

TEST_F(SpeakerTest, QuestionsAreSaidOncePerIndex) {
  const PendingDecision decision = question({0, 1, 7}, 2);
  speaker.announceQuestion(decision, 0);
  speaker.announceQuestion(decision, 1);
  speaker.announceQuestion(decision, 1);
  speaker.announceQuestion(decision, 2);   // not a question of the decision
  speaker.announceQuestion(decision, -1);
  ASSERT_EQ(log->spoken.size(), 2);
  EXPECT_EQ(log->spoken.at(0), (QList<Segment>{{QStringLiteral("Which one 0?"), 0.15},
                                               {QStringLiteral("Option 1: choice 0."), 0.4},
                                               {QStringLiteral("Option 2: choice 1."), 0.4}}));
  EXPECT_EQ(speaker.announced().size(), 2);
  speaker.keepOnly({decision.id});
  EXPECT_EQ(speaker.announced().size(), 2);  // both "#0" and "#1" belong to it
  speaker.keepOnly({});
  EXPECT_TRUE(speaker.announced().isEmpty());
}

TEST_F(SpeakerTest, DisabledRecordsNothing) {
  speaker.isEnabled = false;
  const PendingDecision decision = permission();
  speaker.announcePermission(decision);
  speaker.announceQuestion(question({0}), 0);
  speaker.announceReview(question({0}));
  speaker.say(QStringLiteral("hello"));
  EXPECT_TRUE(log->spoken.isEmpty());
  EXPECT_TRUE(speaker.announced().isEmpty());
  speaker.isEnabled = true;
  speaker.announcePermission(decision);
  EXPECT_EQ(log->spoken.size(), 1);
}

TEST_F(SpeakerTest, LanguagesAndVoices) {
  struct Case {
    const char* code;
    const char* firstSentence;
    const char* voice;
  };
  const QList<Case> cases = {
      {"en", "Permission requested.", "en-us"},
      {"pt", "Permissão solicitada.", "pt-br"},
      {"es", "Permissão solicitada.", "es"},     // Portuguese words, the Spanish voice
      {"fr", "Permissão solicitada.", ""},       // no voice: the default one
  };
  for (const Case& c : cases) {
    language = QString::fromLatin1(c.code);
    speaker.announcePermission(permission());
    EXPECT_EQ(log->spoken.last().first().text, QString::fromUtf8(c.firstSentence)) << c.code;
    EXPECT_EQ(log->voices.last(), QString::fromLatin1(c.voice)) << c.code;
  }
  // Found voices are cached under the asked code; a missing one is looked up again.
  const qsizetype lookups = log->voiceLookups.size();
  language = QStringLiteral("en");
  speaker.say(QStringLiteral("again"));
  language = QStringLiteral("fr");
  speaker.say(QStringLiteral("again"));
  EXPECT_EQ(log->voiceLookups.mid(lookups), QStringList{QStringLiteral("fr")});
  EXPECT_EQ(log->voiceLookups.first(), QStringLiteral("en-US"));
}

TEST_F(SpeakerTest, ReviewSpeaksEveryTime) {
  const PendingDecision decision = question({0}, 3);
  speaker.announceReview(decision);
  speaker.announceReview(decision);
  ASSERT_EQ(log->spoken.size(), 2);
  EXPECT_EQ(log->spoken.last(),
            (QList<Segment>{{QStringLiteral("All 3 questions answered. Review, then hold thumbs up to send."), 0}}));
  language = QStringLiteral("pt");
  speaker.announceReview(decision);
  EXPECT_EQ(log->spoken.last().first().text,
            QStringLiteral("Todas as 3 perguntas respondidas. Revise e segure o joinha para enviar."));
  EXPECT_TRUE(speaker.announced().isEmpty());
}

TEST_F(SpeakerTest, SayAndStop) {
  speaker.announceQuestion(question({0, 1}), 0);
  speaker.say(QString());
  EXPECT_EQ(log->stops, 0);  // an empty text interrupts nothing
  speaker.isEnabled = false;
  speaker.say(QStringLiteral("x"));
  EXPECT_EQ(log->stops, 0);
  speaker.isEnabled = true;
  speaker.announcePermission(permission());  // a new announcement cuts the options off
  EXPECT_EQ(log->stops, 1);
  speaker.stopSpeaking();
  EXPECT_EQ(log->stops, 2);
  speaker.stopSpeaking();  // nothing is being spoken
  EXPECT_EQ(log->stops, 2);
}

// Runs of exact silence in the synthesised samples, by their start.
qsizetype zeroRunAt(const QByteArray& pcm, qsizetype start) {
  const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype count = pcm.size() / 2;
  qsizetype end = start;
  while (end < count && samples[end] == 0) ++end;
  return end - start;
}

TEST(EspeakSynthesis, PausesAreExactSilence) {
  PendingDecision decision = question({0, 1});
  const QList<Segment> segments = *Speaker::questionSegments(decision, 0, QStringLiteral("en"));
  const EspeakSpeechOutput::Pcm pcm = EspeakSpeechOutput::synthesize(
      Speaker::permissionSegments(QStringLiteral("en")) + segments, QStringLiteral("en-us"));
  ASSERT_GT(pcm.sampleRate, 0);
  ASSERT_EQ(pcm.pauseStarts.size(), 5);
  const auto* samples = reinterpret_cast<const qint16*>(pcm.samples.constData());
  const QList<double> pauses = {0.15, 0, 0.15, 0.4, 0.4};
  for (qsizetype i = 0; i < pauses.size(); ++i) {
    const qsizetype at = pcm.pauseStarts.at(i);
    const qsizetype expected = static_cast<qsizetype>(pauses.at(i) * pcm.sampleRate);
    EXPECT_NE(samples[at - 1], 0) << i;  // the segment's voice reaches the pause
    // The pause is exactly its length, and the next segment's voice begins right after it.
    EXPECT_EQ(zeroRunAt(pcm.samples, at), expected) << i;
  }
  EXPECT_EQ(pcm.samples.size() / 2, pcm.pauseStarts.last() + static_cast<qsizetype>(0.4 * pcm.sampleRate));
}

TEST(EspeakSynthesis, CancelledSynthesisStopsEarly) {
  QList<Segment> many;
  for (int i = 0; i < 20; ++i) many.append({QStringLiteral("This is a rather long sentence number %1.").arg(i), 0});
  int polls = 0;
  const EspeakSpeechOutput::Pcm pcm =
      EspeakSpeechOutput::synthesize(many, QStringLiteral("en-us"), [&polls] { return ++polls > 3; });
  EXPECT_LT(pcm.pauseStarts.size(), 3);
}

TEST(EspeakSynthesis, VoicesByLanguageIgnoringCase) {
  EspeakSpeechOutput output;
  EXPECT_EQ(output.voiceFor(QStringLiteral("pt-BR")), QStringLiteral("pt-br"));
  EXPECT_EQ(output.voiceFor(QStringLiteral("en-US")), QStringLiteral("en-us"));
  EXPECT_EQ(output.voiceFor(QStringLiteral("es")), QStringLiteral("es"));
  EXPECT_EQ(output.voiceFor(QStringLiteral("xx-nowhere")), std::nullopt);
}

}  // namespace
