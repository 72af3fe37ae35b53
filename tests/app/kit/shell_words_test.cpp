#include "kit/text/shell_words.h"

#include <QProcess>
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

TEST(ShellWordsTest, QuotedTextComesBackUnchangedFromSplitAndFromBash) {
  const QString texts[] = {"", "plain", "a b", "it's", "''", "a \"b\" $c", "`date` $(id) ; rm -rf ~",
                           "back\\slash", "line\nbreak", "ção 漢字 \u202e"};
  for (const QString& text : texts) {
    const QString quoted = ShellWords::quote(text);
    const auto words = ShellWords::split(quoted);
    ASSERT_TRUE(words) << quoted.toStdString();
    EXPECT_EQ(*words, QStringList{text}) << quoted.toStdString();

    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + quoted});
    ASSERT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()), text) << quoted.toStdString();
  }
}
