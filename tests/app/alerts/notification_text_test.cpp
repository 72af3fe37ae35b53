// The one-line preview of a notification body, and the escaping for markup servers.
#include <gtest/gtest.h>

#include "alerts/native_notifier.h"
#include "alerts/notification_text.h"

namespace {

TEST(NotificationPreview, CleansCutsAndCountsUserPerceivedCharacters) {
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // one character
  struct Case {
    const char* why;
    QString text;
    int cap;
    std::optional<QString> expected;
  };
  const std::vector<Case> cases = {
      {"only blanks", " \t \n\r\n  \u2028 ", 280, std::nullopt},
      {"empty", "", 10, std::nullopt},
      {"lines and tabs", "  a \n\n\t b\tc  ", 280, "a b c"},
      {"CR LF is one break", "a\r\nb", 280, "a b"},
      {"other breaks", "a\u0085b\u2029c\vd\fe", 280, "a b c d e"},
      {"no-break spaces are trimmed too", "\u00a0a\u2003", 280, "a"},
      {"exactly cap", "abcdefgh", 8, "abcdefgh"},
      {"one more", "abcdefghi", 8, "abcdefgh..."},
      {"space at or before three quarters: hard cut", "abcd efghijk", 8, "abcd efg..."},
      {"space past three quarters: cut there", "abcdefg hijk", 8, "abcdefg..."},
      {"a hard cut trims what it leaves", "abcdefg  hijk", 8, "abcdefg..."},
      {"cap zero", "a", 0, "..."},
      {"joined emoji count once", family + family + family, 3, family + family + family},
      {"and are never split", family + family + family + family, 3, family + family + family + "..."},
      {"combining marks stay with their letter", QStringLiteral("e\u0301e\u0301e\u0301x"), 3,
       QStringLiteral("e\u0301e\u0301e\u0301...")},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeNotifier::preview(c.text, c.cap), c.expected) << c.why;
}

TEST(NotificationPreview, AFinishNoticeKeepsBetweenThreeQuartersAndTheWholeCap) {
  QString words;
  for (int i = 0; words.size() < 600; ++i) words += QStringLiteral("word%1 ").arg(i);
  const std::optional<QString> cut = NativeNotifier::preview(words, 280);
  ASSERT_TRUE(cut);
  ASSERT_TRUE(cut->endsWith("..."));
  const qsizetype kept = cut->size() - 3;
  EXPECT_GT(kept, 210);
  EXPECT_LE(kept, 280);
  EXPECT_TRUE(words.startsWith(cut->chopped(3) + ' ')) << "cut at a space";
}

TEST(NotificationMarkup, EscapesTheThreeSpecialCharacters) {
  EXPECT_EQ(NotificationText::escapeMarkup("a < b && c > d; &amp;"), "a &lt; b &amp;&amp; c &gt; d; &amp;amp;");
  EXPECT_EQ(NotificationText::escapeMarkup("plain ••••"), "plain ••••");
}

}  // namespace
