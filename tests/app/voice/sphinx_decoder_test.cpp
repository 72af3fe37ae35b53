#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/test_env.h"
#include "voice/speech_recognizer.h"
#include "voice/sphinx_decoder.h"
#include "voice_fakes.h"

namespace {

const QString kTestData = QStringLiteral("/usr/share/pocketsphinx/test/data/");

QByteArray goForward() { return testenv::readFile(kTestData + QStringLiteral("goforward.raw")); }

// Feeds `pcm` to the task in 0.1 s chunks, four times faster than it was spoken.
// Decoding runs on the decoder's thread and falls behind the paced audio when the machine is
// busy; the deadline only bounds a failure.
constexpr std::chrono::seconds kDecodeWait{120};

void feedPaced(SphinxDecoder& decoder, SpeechRecognitionEngine::TaskId task, const QByteArray& pcm) {
  constexpr qsizetype kChunk = 3200;
  for (qsizetype at = 0; at < pcm.size(); at += kChunk) {
    decoder.feed(task, pcm.mid(at, kChunk));
    QTest::qWait(25);
  }
}

struct Results {
  QStringList partials;
  QStringList finals;
  bool error = false;
};

SpeechRecognitionEngine::TaskId begin(SphinxDecoder& decoder, QObject* context, Results& results) {
  return decoder.beginTask(context, [&results](const QString& text, bool final, bool error) {
    (final ? results.finals : results.partials).append(text);
    results.error = results.error || error;
  });
}

bool prepared(SphinxDecoder& decoder) {
  QObject context;
  std::optional<bool> available;
  decoder.prepare(QLocale(QStringLiteral("en_US")), &context, [&](bool ok) { available = ok; });
  EXPECT_TRUE(testenv::waitUntil([&] { return available.has_value(); }, testenv::kSlowWait));
  return available.value_or(false);
}

TEST(SphinxDecoder, RealSpeechIsOneTaskWithChangingPartials) {
  SphinxDecoder decoder;
  ASSERT_TRUE(prepared(decoder));
  QObject context;
  Results results;
  const auto task = begin(decoder, &context, results);
  feedPaced(decoder, task, goForward());
  ASSERT_TRUE(testenv::waitUntil([&] { return !results.partials.isEmpty(); }, kDecodeWait));
  EXPECT_TRUE(results.finals.isEmpty());  // the task waits for the end of the audio
  decoder.endAudio(task);
  ASSERT_TRUE(testenv::waitUntil([&] { return !results.finals.isEmpty(); }, kDecodeWait));
  EXPECT_EQ(results.finals, QStringList{QStringLiteral("go forward ten meters")});
  EXPECT_FALSE(results.error);
  EXPECT_GE(results.partials.size(), 2);
  for (qsizetype i = 1; i < results.partials.size(); ++i) EXPECT_NE(results.partials.at(i), results.partials.at(i - 1));
  EXPECT_EQ(results.partials.last(), QStringLiteral("go forward ten meters"));
}

TEST(SphinxDecoder, ATaskSpansPauses) {
  SphinxDecoder decoder;
  ASSERT_TRUE(prepared(decoder));
  QObject context;
  Results results;
  const auto task = begin(decoder, &context, results);
  const QByteArray silence(2 * 16000 * 2, '\0');
  feedPaced(decoder, task, goForward() + silence + goForward());
  decoder.endAudio(task);
  ASSERT_TRUE(testenv::waitUntil([&] { return !results.finals.isEmpty(); }, kDecodeWait));
  EXPECT_EQ(results.finals, QStringList{QStringLiteral("go forward ten meters go forward ten meters")});
}

TEST(SphinxDecoder, ANewTaskEndsTheOldOneSilently) {
  SphinxDecoder decoder;
  ASSERT_TRUE(prepared(decoder));
  QObject context;
  Results first;
  Results second;
  const auto old = begin(decoder, &context, first);
  feedPaced(decoder, old, goForward().left(40000));
  const auto next = begin(decoder, &context, second);
  const qsizetype before = first.partials.size();
  decoder.feed(old, goForward());  // audio of the ended task is dropped
  feedPaced(decoder, next, goForward());
  decoder.endAudio(old);
  decoder.endAudio(next);
  ASSERT_TRUE(testenv::waitUntil([&] { return !second.finals.isEmpty(); }, kDecodeWait));
  QTest::qWait(50);
  EXPECT_EQ(first.partials.size(), before);
  EXPECT_TRUE(first.finals.isEmpty());
  // The decoder's running normalisation carries over from the old task, so only the start of the
  // phrase is certain.
  ASSERT_EQ(second.finals.size(), 1);
  EXPECT_TRUE(second.finals.first().startsWith(QStringLiteral("go forward ten"))) << second.finals.first().toStdString();

  // A cancelled task reports nothing more.
  Results third;
  const auto cancelled = begin(decoder, &context, third);
  decoder.feed(cancelled, goForward());
  decoder.cancel(cancelled);
  decoder.endAudio(cancelled);
  QTest::qWait(300);
  EXPECT_TRUE(third.finals.isEmpty());
}

TEST(SphinxDecoder, DictationFollowsRealSpeech) {
  SphinxDecoder decoder;
  auto log = std::make_shared<voicetest::FakeAudioInput::Log>();
  auto input = std::make_unique<voicetest::FakeAudioInput>(log);
  voicetest::FakeAudioInput* audio = input.get();
  SpeechRecognizer dictation(&decoder, std::move(input), nullptr);
  dictation.localeProvider = [] { return QLocale(QStringLiteral("en_US")); };
  QStringList transcripts;
  QObject::connect(&dictation, &SpeechRecognizer::transcriptChanged, [&](const QString& t) { transcripts.append(t); });
  dictation.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return dictation.isListening(); }, testenv::kSlowWait));
  const QByteArray pcm = goForward() + QByteArray(16000, '\0');
  for (qsizetype at = 0; at < pcm.size(); at += 3200) {
    audio->deliver(pcm.mid(at, 3200));
    QTest::qWait(25);
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return dictation.transcript() == QStringLiteral("go forward ten meters"); }, kDecodeWait));
  EXPECT_GE(transcripts.size(), 2);
  EXPECT_EQ(dictation.state(), SpeechRecognizer::State::listening);  // a pause does not end it
  dictation.stop();
  EXPECT_EQ(dictation.transcript(), QStringLiteral("go forward ten meters"));
}

TEST(SphinxDecoder, BadModelsAreUnavailable) {
  QTemporaryDir dir;
  const QString badGrammar = dir.filePath(QStringLiteral("bad.gram"));
  ASSERT_TRUE(testenv::writeFile(badGrammar, "#JSGF V1.0;\ngrammar bad;\npublic <x> = ( go forward ;\n"));
  const QString unknownWord = dir.filePath(QStringLiteral("unknown.gram"));
  ASSERT_TRUE(testenv::writeFile(unknownWord, "#JSGF V1.0;\ngrammar w;\npublic <x> = zzqxv;\n"));
  SphinxDecoder::Config missingModel = SphinxDecoder::defaultConfig();
  missingModel.acousticModel = dir.filePath(QStringLiteral("no-such-model"));
  SphinxDecoder::Config missingDictionary = SphinxDecoder::defaultConfig();
  missingDictionary.dictionary = dir.filePath(QStringLiteral("none.dict"));
  SphinxDecoder::Config folderDictionary = SphinxDecoder::defaultConfig();
  folderDictionary.dictionary = dir.path();
  SphinxDecoder::Config brokenGrammar = SphinxDecoder::defaultConfig();
  brokenGrammar.grammar = badGrammar;
  SphinxDecoder::Config grammarWithUnknownWord = SphinxDecoder::defaultConfig();
  grammarWithUnknownWord.grammar = unknownWord;
  for (const SphinxDecoder::Config& config :
       {missingModel, missingDictionary, folderDictionary, brokenGrammar, grammarWithUnknownWord}) {
    SphinxDecoder decoder(config);
    EXPECT_FALSE(prepared(decoder)) << config.acousticModel.toStdString() << " " << config.dictionary.toStdString()
                                    << " " << config.grammar.toStdString();
    SpeechRecognizer dictation(&decoder, std::make_unique<voicetest::FakeAudioInput>(
                                             std::make_shared<voicetest::FakeAudioInput::Log>()), nullptr);
    dictation.localeProvider = [] { return QLocale(QStringLiteral("en_US")); };
    dictation.start();
    ASSERT_TRUE(testenv::waitUntil([&] { return !dictation.isBusy(); }, testenv::kSlowWait));
    EXPECT_EQ(dictation.state(), SpeechRecognizer::State::unavailable);
  }
}

TEST(SphinxDecoder, OnlyEnglishLocalesAreServed) {
  SphinxDecoder decoder;
  QObject context;
  QList<bool> answers;
  for (const char* name : {"pt_BR", "C", "es_ES"})
    decoder.prepare(QLocale(QString::fromLatin1(name)), &context, [&](bool ok) { answers.append(ok); });
  ASSERT_TRUE(testenv::waitUntil([&] { return answers.size() == 3; }, kDecodeWait));
  EXPECT_EQ(answers, (QList<bool>{false, false, false}));
}

TEST(SphinxDecoder, AGrammarDecodesItsPhrases) {
  SphinxDecoder::Config config = SphinxDecoder::defaultConfig();
  config.grammar = kTestData + QStringLiteral("goforward.gram");
  bool loaded = false;
  EXPECT_EQ(SphinxDecoder::decodeAll(config, goForward(), &loaded), QStringLiteral("go forward ten meters"));
  EXPECT_TRUE(loaded);
}

}  // namespace

// Unticking the wake word frees the model while nothing decodes; a running task (dictation)
// keeps it, and the next task after a release loads it again and still decodes.
TEST(SphinxDecoder, AnIdleDecoderFreesItsModelAndLoadsItAgainWhenNeeded) {
  SphinxDecoder decoder;
  ASSERT_TRUE(prepared(decoder));
  EXPECT_TRUE(decoder.holdsModel());

  QObject context;
  Results running;
  const auto task = begin(decoder, &context, running);
  decoder.releaseIdle();
  EXPECT_TRUE(decoder.holdsModel());
  decoder.cancel(task);

  decoder.releaseIdle();
  EXPECT_FALSE(decoder.holdsModel());

  Results again;
  const auto next = begin(decoder, &context, again);
  feedPaced(decoder, next, goForward());
  decoder.endAudio(next);
  ASSERT_TRUE(testenv::waitUntil([&] { return !again.finals.isEmpty(); }, kDecodeWait));
  EXPECT_EQ(again.finals, QStringList{QStringLiteral("go forward ten meters")});
  EXPECT_FALSE(again.error);
  EXPECT_TRUE(prepared(decoder));
}
