#include "support/text_format.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormatTest, FillsPlaceholdersWithoutTheCLibrary) {
  struct Case {
    const char* format;
    QVariantList arguments;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"%lld h %lld min", {qlonglong(3), qlonglong(5)}, "3 h 5 min"},
      {"%@ — %@", {"a", "b"}, "a — b"},
      {"%2$@ then %1$@", {"a", "b"}, "b then a"},
      {"100%% of %d", {7}, "100% of 7"},
      {"%s and %@", {"x"}, "x and "},        // a missing argument is empty
      {"%n %x %", {1}, "%n %x %"},           // unknown sequences stay as written
      {"%lld", {qlonglong(-9223372036854775807LL)}, "-9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(TextFormat::printf(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.want));
  }
}

}  // namespace
