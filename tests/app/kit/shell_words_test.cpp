#include "kit/shell_words.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellWordsTest, SplitsQuotedAndEscapedWords) {
  struct Case {
    const char* command;
    QStringList words;
  };
  const Case cases[] = {
      {"/usr/bin/pawlet", {"/usr/bin/pawlet"}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"'/opt/My Apps/pawlet'", {"/opt/My Apps/pawlet"}},
      {"'/opt/it'\\''s/pawlet'", {"/opt/it's/pawlet"}},
      {"\"/opt/My Apps/pawlet\" --install", {"/opt/My Apps/pawlet", "--install"}},
      {"\"a \\\"q\\\" \\\\ \\x\"", {"a \"q\" \\ \\x"}},
      {"/opt/My\\ Apps/pawlet", {"/opt/My Apps/pawlet"}},
      {"''", {""}},
      {"a''b\"\"c", {"abc"}},
      {"x~y a#b", {"x~y", "a#b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto words = ShellWords::split(QString::fromUtf8(c.command));
    ASSERT_TRUE(words) << c.command;
    EXPECT_EQ(*words, c.words) << c.command;
  }
}

TEST(ShellWordsTest, RefusesWhatTheShellWouldExpandOrRun) {
  for (const char* command : {"a; b", "a && b", "a | b", "a > f", "a < f", "$(x)", "`x`", "\"$HOME/x\"",
                              "\"`x`\"", "$HOME/x", "(a)", "*.sh", "a?", "[ab]", "~/bin/x", "# note",
                              "a\nb", "'open", "\"open", "trailing\\"})
    EXPECT_EQ(ShellWords::split(QString::fromUtf8(command)), std::nullopt) << command;
}

}  // namespace
