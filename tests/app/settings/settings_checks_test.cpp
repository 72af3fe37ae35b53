// The settings window's pure checks: a denylist pattern compiled as the policy compiles it, the
// help addresses (https only) and outside text made one line.

#include <gtest/gtest.h>

#include "settings/help_links.h"
#include "settings/pattern_check.h"

namespace {

TEST(PatternCheckTest, OnlyPatternsThePolicyCannotCompileHaveAnError) {
  struct Case {
    QString pattern;
    bool valid;
  };
  const std::vector<Case> cases{{"rm\\s+-rf?\\b", true},
                                {"\\benv\\b(?!\\s+[A-Za-z_][A-Za-z0-9_]*=)", true},
                                {"\\p{L}+", true},
                                {"(unclosed", false},
                                {"[z-a]", false},
                                {"*start", false}};
  for (const Case& c : cases) {
    const auto error = PatternCheck::error(c.pattern);
    EXPECT_EQ(!error.has_value(), c.valid) << c.pattern.toStdString();
    if (error) {
      EXPECT_FALSE(error->isEmpty());
    }
  }
}

TEST(HelpLinksTest, OnlyHttpsAddressesAreUsable) {
  struct Case {
    QString text;
    bool usable;
  };
  const std::vector<Case> cases{{"https://example.org/feedback", true}, {"  https://example.org/help  ", true},
                                {"http://example.org/feedback", false}, {"", false},
                                {"javascript:alert(1)", false},          {"file:///etc/passwd", false},
                                {"https://", false},                     {"ftp://example.org", false}};
  for (const Case& c : cases) EXPECT_EQ(HelpLinks::usable(c.text).has_value(), c.usable) << c.text.toStdString();
  // This build names no forms: the section then builds no buttons.
  EXPECT_FALSE(HelpLinks::feedback().has_value());
  EXPECT_FALSE(HelpLinks::support().has_value());
}

}  // namespace
