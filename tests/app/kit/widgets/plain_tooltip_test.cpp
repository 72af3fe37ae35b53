#include "kit/widgets/plain_tooltip.h"

#include <gtest/gtest.h>

#include "support/shown_tooltip.h"

namespace {

// Each text shows as written, loads nothing, and stays the text itself where Qt would read it as
// plain text anyway (so the tooltips of interface texts are what they were).
TEST(PlainTooltipTest, EveryTextShowsAsWrittenAndLoadsNothing) {
  struct Case {
    const char* what;
    QString text;
    QString shown;
    bool unchanged;
  };
  const Case cases[] = {
      {"an interface text", QStringLiteral("Open in Editor"), QStringLiteral("Open in Editor"), true},
      {"an image by entity", QStringLiteral("<img src=&#47;dev&#47;null>"), QStringLiteral("<img src=&#47;dev&#47;null>"), false},
      {"bold", QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>"), false},
      {"an entity that Qt would decode", QStringLiteral("a &lt;b&gt;"), QStringLiteral("a &lt;b&gt;"), false},
      {"an ampersand", QStringLiteral("Tom & Jerry"), QStringLiteral("Tom & Jerry"), true},
      {"markup on a later line", QStringLiteral("first\n<b>x</b>"), QStringLiteral("first\n<b>x</b>"), true},
      {"lines of a rich text", QStringLiteral("<i>a</i>\nb\r\nc"), QStringLiteral("<i>a</i>\nb\nc"), false},
      {"spaces kept", QStringLiteral("<b>  two  spaces</b>"), QStringLiteral("<b>  two  spaces</b>"), false},
      {"a tag that a dropped mark would form", QStringLiteral("<\u200Eimg src=x>"), QStringLiteral("<img src=x>"), false},
      {"an override", QStringLiteral("a\u202Eb"), QStringLiteral("ab"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString tooltip = PlainTooltip::of(c.text);
    const ShownTooltip shown = shownTooltip(tooltip);
    EXPECT_EQ(shown.text, c.shown) << tooltip.toStdString();
    EXPECT_TRUE(shown.loaded.isEmpty()) << shown.loaded.join(u' ').toStdString();
    if (c.unchanged) {
      EXPECT_EQ(tooltip, c.text);
    }
  }
}

// An empty text is no tooltip at all, not an empty box.
TEST(PlainTooltipTest, AnEmptyTextStaysEmpty) { EXPECT_TRUE(PlainTooltip::of(QString()).isEmpty()); }

// The helper's own check: a raw text with an image is read as rich and would load it.
TEST(PlainTooltipTest, ARawImageTooltipWouldLoadItsFile) {
  const ShownTooltip shown = shownTooltip(QStringLiteral("/tmp/<img src=&#47;dev&#47;null>.txt"));
  EXPECT_EQ(shown.loaded, QStringList{QStringLiteral("/dev/null")});
  EXPECT_NE(shown.text, QStringLiteral("/tmp/<img src=&#47;dev&#47;null>.txt"));
}

}  // namespace
