// Outside names drawn on one line: what could make one pose as another, or break the line, is
// dropped or shown as a space; everything else is kept as it stands.
#include "kit/text/outside_text.h"

#include <gtest/gtest.h>

#include "kit/text/native_name.h"

namespace {

TEST(OutsideText, EachDirectionControlIsDropped) {
  const struct {
    const char* name;
    char16_t control;
  } controls[] = {{"LRE", 0x202A}, {"RLE", 0x202B}, {"PDF", 0x202C}, {"LRO", 0x202D}, {"RLO", 0x202E}, {"LRI", 0x2066},
                  {"RLI", 0x2067}, {"FSI", 0x2068}, {"PDI", 0x2069}, {"LRM", 0x200E}, {"RLM", 0x200F}, {"ALM", 0x061C}};
  for (const auto& c : controls) {
    const QString posing = QStringLiteral("innocent") + QChar(c.control) + QStringLiteral("txt.exe");
    EXPECT_EQ(OutsideText::oneLine(posing), QStringLiteral("innocenttxt.exe")) << c.name;
    EXPECT_TRUE(OutsideText::isDirectionControl(c.control)) << c.name;
  }
  // Right-to-left letters themselves are names like any other.
  EXPECT_EQ(OutsideText::oneLine(QStringLiteral("\u05E9\u05DC\u05D5\u05DD.txt")), QStringLiteral("\u05E9\u05DC\u05D5\u05DD.txt"));
  EXPECT_FALSE(OutsideText::isDirectionControl(0x05D0));
}

TEST(OutsideText, LineBreaksAndOtherControlsBecomeSpaces) {
  const struct {
    const char* what;
    QString text;
    QString line;
  } cases[] = {
      {"line feed and carriage return", QStringLiteral("a\nb\r\nc"), QStringLiteral("a b  c")},
      {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a b c")},
      {"next line (C1)", QStringLiteral("a\u0085b"), QStringLiteral("a b")},
      {"tab, vertical tab, form feed", QStringLiteral("a\tb\vc\fd"), QStringLiteral("a b c d")},
      {"escape sequence", QStringLiteral("a\x1b[31mb"), QStringLiteral("a [31mb")},
      {"bell and NUL", QString::fromUtf16(u"a\u0007b\u0000c", 5), QStringLiteral("a b c")},
      {"DEL and the C1 range", QStringLiteral("a\u007Fb\u0080c\u009Fd"), QStringLiteral("a b c d")},
      {"markup stays text", QStringLiteral("<b>bold</b> &amp;"), QStringLiteral("<b>bold</b> &amp;")},
      {"a family emoji stays whole", QString::fromUtf8("👨‍👩‍👧 ok"), QString::fromUtf8("👨‍👩‍👧 ok")},
      {"a screen name", QString::fromUtf8("Dell\nU2720Q — 2560×1440"), QString::fromUtf8("Dell U2720Q — 2560×1440")},
  };
  for (const auto& c : cases) EXPECT_EQ(OutsideText::oneLine(c.text), c.line) << c.what;
}

TEST(OutsideText, ANamesInvalidBytesShowAsReplacementsAndALimitCutsTheLine) {
  EXPECT_EQ(OutsideText::oneLine(NativeName::decode("caf\xe9.txt")), QStringLiteral("caf\uFFFD.txt"));
  EXPECT_EQ(OutsideText::oneLine(QString(QChar(0xD800))), QStringLiteral("\uFFFD"));
  EXPECT_EQ(OutsideText::oneLine(QString(10'000, u'x'), 512).size(), 512);
  EXPECT_EQ(OutsideText::oneLine(QStringLiteral("\u202E\u202E\u202Eabc"), 2), QStringLiteral("ab"));
}

// A menu entry's text shows an "&" rather than underlining the next letter, and a tab opens no
// shortcut column.
TEST(OutsideText, AMenuTextShowsItsAmpersandsAndStaysOnOneLine) {
  EXPECT_EQ(OutsideText::menuText("beta&gamma"), "beta&&gamma");
  EXPECT_EQ(OutsideText::menuText("a\tb\nc\x01" "d"), "a b c d");
  EXPECT_EQ(OutsideText::menuText(QStringLiteral("\u202Egpt&&x")), QStringLiteral("gpt&&&&x"));
}

}  // namespace
