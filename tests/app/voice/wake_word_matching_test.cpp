#include <gtest/gtest.h>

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
      {QStringLiteral("42º"), QStringLiteral("42º")},  // an ordinal letter, not a decomposable one
      {QStringLiteral("Ǖ"), QStringLiteral("u")},        // decomposed twice: U, diaeresis, macron
      {QStringLiteral("𝐀"), QStringLiteral("𝐀")},        // a letter outside the basic plane (no canonical form)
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

// Its time is measured by the voice bench (a release build); here the result is checked.
TEST(WakeWordMatching, LongPartialIsMatchedAndRouted) {
  QStringList words;
  for (int i = 0; i < 5000; ++i) words.append(i % 7 == 0 ? QStringLiteral("Ambrel,") : QStringLiteral("Cláudio"));
  const QString text = words.join(QLatin1Char(' '));
  CommandRouter router;
  QStringList sent;
  router.sendToChannel = [&](const QString& t) { sent.append(t); };
  EXPECT_EQ(WakeWordListener::findWake(normalizedWords(text)), 4999 - 4999 % 7 + 1);
  router.route(text.mid(text.indexOf(QStringLiteral("Cláudio"))), QStringLiteral("voz"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(WakeWordListener::rawWords(sent.first()).size(), 5000 - 2);
}

}  // namespace
