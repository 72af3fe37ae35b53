#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "voice/command_router.h"
#include "voice/wake_word_listener.h"

namespace {

QStringList normalizedWords(const QString& text) {
  QStringList words;
  for (const QString& word : WakeWordListener::rawWords(text)) words.append(WakeWordListener::normalize(word));
  return words;
}

TEST(WakeWordMatching, NormalizeFoldsMarksCaseAndPunctuation) {
  const QList<std::pair<QString, QString>> cases = {
      {QStringLiteral("Cláude,"), QStringLiteral("claude")},
      {QStringLiteral("co-de"), QStringLiteral("code")},
      {QStringLiteral("ÁMBREL"), QStringLiteral("ambrel")},
      {QStringLiteral("câmera!"), QStringLiteral("camera")},
      {QStringLiteral("it's"), QStringLiteral("its")},
      {QStringLiteral("e\u0301"), QStringLiteral("e")},  // a combining accent is dropped
      {QStringLiteral("…"), QString()},
      {QStringLiteral("42º"), QStringLiteral("42o")},
      {QStringLiteral("😀x"), QStringLiteral("x")},  // a symbol outside the basic plane
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(WakeWordListener::normalize(word), expected) << word.toStdString();
}

TEST(WakeWordMatching, AgentWords) {
  for (const char* word : {"code", "codex", "cuddle", "claude", "claudio", "cloudy", "clau", "clod", "clode", "clow"})
    EXPECT_TRUE(WakeWordListener::isAgentWord(QString::fromLatin1(word))) << word;
  for (const char* word : {"claus", "clo", "cold", "cod" /* still an agent word */})
    EXPECT_EQ(WakeWordListener::isAgentWord(QString::fromLatin1(word)), QByteArray(word) == "cod") << word;
  EXPECT_TRUE(WakeWordListener::isClaudeTrigger(QStringLiteral("cloudy")));
  EXPECT_FALSE(WakeWordListener::isClaudeTrigger(QStringLiteral("cuddle")));
  EXPECT_FALSE(WakeWordListener::isClaudeTrigger(QStringLiteral("code")));
}

TEST(WakeWordMatching, FindWake) {
  const QList<std::pair<QString, std::optional<qsizetype>>> cases = {
      {QStringLiteral("Ambrel, Claude, run the tests."), 1},
      {QStringLiteral("ambrel claude"), 1},
      {QStringLiteral("ambrel"), std::nullopt},
      {QStringLiteral("ambrel please"), std::nullopt},
      {QStringLiteral("embrel code stop"), 1},
      {QStringLiteral("ambrul codex stop"), 1},
      {QStringLiteral("ambrel cold"), std::nullopt},
      {QStringLiteral("ambrel claus"), std::nullopt},
      {QStringLiteral("Ámbrel CLÁUDE"), 1},
      {QStringLiteral("ambrel claude one ambrel code two"), 4},
      {QStringLiteral("ambrelclaude run"), std::nullopt},
      {QStringLiteral("ambrelclaude code run"), 1},  // glued, but an agent word follows
      {QStringLiteral("xambrels code"), 1},
      {QStringLiteral("say\tambrel\tcode"), std::nullopt},  // tabs do not split
      {QString(), std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(WakeWordListener::findWake(normalizedWords(text)), expected) << text.toStdString();
}

TEST(WakeWordMatching, LongPartialIsMatchedAndRoutedQuickly) {
  QStringList words;
  for (int i = 0; i < 5000; ++i) words.append(i % 7 == 0 ? QStringLiteral("Ambrel,") : QStringLiteral("Cláudio"));
  const QString text = words.join(QLatin1Char(' '));
  CommandRouter router;
  int sent = 0;
  router.sendToChannel = [&](const QString&) { ++sent; };
  QElapsedTimer timer;
  timer.start();
  const std::optional<qsizetype> at = WakeWordListener::findWake(normalizedWords(text));
  router.route(text.mid(text.indexOf(QStringLiteral("Cláudio"))), QStringLiteral("voz"));
  const qint64 elapsedUs = timer.nsecsElapsed() / 1000;
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(*at, 4999 - 4999 % 7 + 1);
  EXPECT_EQ(sent, 1);
  // Sanitised debug builds are several times slower than a release; the budget is 5 ms there.
  EXPECT_LT(elapsedUs, 5000 * 4);
  RecordProperty("findWakeAndRouteMicroseconds", static_cast<int>(elapsedUs));
}

}  // namespace
