// Reading the shared scripts out of ambrel.yaml text, and merging scripts.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include "worktrees/worktree_hook_yaml.h"

using namespace WorktreeHookSettings;

TEST(WorktreeHookYaml, KeysInlineAndInBlocks) {
  struct Case {
    const char* text;
    std::optional<QString> setup;
  };
  const Case cases[] = {
      {"setup: npm install\n", QStringLiteral("npm install")},
      {"setup: |\n  npm ci\n  npm test\n", QStringLiteral("npm ci\nnpm test")},
      // Four spaces: later lines keep two, the first loses them in the final trim.
      {"setup:\n    a\n    b\n", QStringLiteral("a\n  b")},
      // Ends at a line with fewer than two spaces, at a tab, at a line that is not indented.
      {"setup: |\n  a\n b\n  c\n", QStringLiteral("a")},
      {"setup: |\n  a\n\tb\n", QStringLiteral("a")},
      {"setup: |\n  a\nother: 1\n  c\n", QStringLiteral("a")},
      // Empty lines inside a block stay.
      {"setup: |\n  a\n\n  b\n", QStringLiteral("a\n\nb")},
      // Inline values are taken as written.
      {"setup: \"echo hi\"  # note\n", QStringLiteral("\"echo hi\"  # note")},
      {"setup: |-\n  a\n", QStringLiteral("|-")},
      // The key line may be indented; a longer key is another key.
      {"hooks:\n  setup: make\n", QStringLiteral("make")},
      {"setupScript: x\n", std::nullopt},
      {"setup:\n", std::nullopt},
      {"setup: |\nnext: 1\n", std::nullopt},
      {"", std::nullopt},
      // Every line break ends a line: CR LF leaves an empty line; U+2028 and VT break too.
      {"setup: |\r\n  a\r\n  b\r\n", QStringLiteral("a\n\nb")},
      {"x: 1\xe2\x80\xa8setup: y", QStringLiteral("y")},
      {"x: 1\x0bsetup: z", QStringLiteral("z")},
      // A no-break space counts as horizontal white space around a key line.
      {"\xc2\xa0setup: w\xc2\xa0", QStringLiteral("w")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(yamlBlock(QStringLiteral("setup"), QString::fromUtf8(c.text)), c.setup);
  }
}

TEST(WorktreeHookYaml, SharedBundleFallsBackToTheLongKeys) {
  const WorktreeHookBundle both = sharedBundleFromText(QStringLiteral("setupScript: long\nsetup: short\narchiveScript: bye\n"));
  EXPECT_EQ(both, (WorktreeHookBundle{QStringLiteral("short"), QStringLiteral("bye"), false}));
  const WorktreeHookBundle emptyShort = sharedBundleFromText(QStringLiteral("setup: |\nsetupScript: long\n"));
  EXPECT_EQ(emptyShort.setupScript, QStringLiteral("long"));
  EXPECT_EQ(sharedBundleFromBytes("setup: a\xff\n"), WorktreeHookBundle{});
  EXPECT_EQ(sharedBundleFromBytes("archive: tidy\n").archiveScript, QStringLiteral("tidy"));
}

TEST(WorktreeHookYaml, MergedPutsTheLocalScriptFirst) {
  struct Case {
    const char* local;
    const char* shared;
    const char* merged;
  };
  const Case cases[] = {{"A", "B", "A\n\nB"}, {" \n A \n", "\tB\n", "A\n\nB"}, {"  \n", "B", "B"},
                        {"A", " \n\t", "A"},  {"", "", ""}};
  for (const Case& c : cases) EXPECT_EQ(merged(QString::fromLatin1(c.local), QString::fromLatin1(c.shared)), QString::fromLatin1(c.merged));
}
