// Message ids and the one-line preview of a message.
#include <gtest/gtest.h>

#include "catalog/transcript_message.h"

namespace {

TranscriptMessage message(const QString& text, qint64 ms = 1748781296789) {
  return {TranscriptMessage::Role::Assistant, text, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
}

}  // namespace

TEST(TranscriptMessageId, RoleMomentAndOpeningText) {
  EXPECT_EQ(message("short").id(), "assistant|1748781296.789|short");
  EXPECT_EQ(message("whole", 1748781296000).id(), "assistant|1748781296.0|whole");
  const TranscriptMessage long1 = message(QString(32, 'a') + "one");
  const TranscriptMessage long2 = message(QString(32, 'a') + "two");
  EXPECT_EQ(long1.id(), long2.id());
  EXPECT_NE(long1, long2);
  TranscriptMessage user = long1;
  user.role = TranscriptMessage::Role::User;
  EXPECT_EQ(user.id(), "user|1748781296.789|" + QString(32, 'a'));
  // Characters, not code units: an emoji with a skin tone is one character.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
  EXPECT_EQ(message(emoji.repeated(40)).id(), "assistant|1748781296.789|" + emoji.repeated(32));
}

TEST(TranscriptMessageRole, StringForms) {
  EXPECT_EQ(TranscriptMessage::roleFromString("user"), TranscriptMessage::Role::User);
  EXPECT_EQ(TranscriptMessage::roleFromString("assistant"), TranscriptMessage::Role::Assistant);
  EXPECT_EQ(TranscriptMessage::roleFromString("system"), std::nullopt);
  EXPECT_EQ(TranscriptMessage::roleFromString("User"), std::nullopt);
}

TEST(TranscriptMessagePreview, OneLineWithoutBlockMarkers) {
  struct Case {
    QString text;
    QString preview;
  } cases[] = {
      {"# Plan\n\n- first step\n- second step\n---\n> quoted words", "Plan first step second step quoted words"},
      {"12. twelfth\n123. kept\n1.no space\n+3. signed", "twelfth 123. kept 1.no space signed"},
      {"#NoSpace\n####### seven\n##  two  ", "#NoSpace ####### seven two"},
      {">> > nested\n```cpp\ncode\n```\n***\n___\n--", "nested code --"},
      {"* star\n+ plus\n-no", "star plus -no"},
      {"a\r\nb\rc\u2028d\u2029e\u0085f\vg\fh", "a b c d e f g h"},
      {"  \t padded \t  ", "padded"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(message(c.text).preview(), c.preview) << c.text.toStdString();
}

TEST(TranscriptMessagePreview, CutAt320Characters) {
  const QString text = QString(400, 'x');
  EXPECT_EQ(message(text).preview(), QString(320, 'x') + QChar(0x2026));
  EXPECT_EQ(message(QString(320, 'y')).preview(), QString(320, 'y'));
}
