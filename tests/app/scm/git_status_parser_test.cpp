#include <gtest/gtest.h>

#include "kit/text/native_name.h"
#include "scm/git_file_status_parser.h"
#include "scm/git_unmerged_parser.h"

namespace {

GitFileStatus status(const char* codes, const QString& path) {
  return GitFileStatus{path, QLatin1Char(codes[0]), QLatin1Char(codes[1])};
}

QByteArray z(std::initializer_list<QByteArray> fields) {
  QByteArray out;
  for (const QByteArray& field : fields) out += field + '\0';
  return out;
}

}  // namespace

TEST(GitFileStatus, BadgeAndAreaFollowTheTwoCodes) {
  struct Case {
    const char* codes;
    std::optional<QChar> badge;
    SourceControlArea area;
  };
  const Case cases[] = {
      {" M", QLatin1Char('M'), SourceControlArea::changes},   {"M ", QLatin1Char('M'), SourceControlArea::staged},
      {"MM", QLatin1Char('M'), SourceControlArea::staged},    {"A ", QLatin1Char('A'), SourceControlArea::staged},
      {"AM", QLatin1Char('M'), SourceControlArea::staged},    {"R ", QLatin1Char('R'), SourceControlArea::staged},
      {" R", QLatin1Char('R'), SourceControlArea::changes},   {" D", QLatin1Char('D'), SourceControlArea::changes},
      {"DD", QLatin1Char('D'), SourceControlArea::staged},    {"UU", QLatin1Char('U'), SourceControlArea::staged},
      {"AA", QLatin1Char('A'), SourceControlArea::staged},    {"??", QLatin1Char('U'), SourceControlArea::untracked},
      {"  ", std::nullopt, SourceControlArea::changes},
  };
  for (const Case& c : cases) {
    const GitFileStatus s = status(c.codes, QStringLiteral("f"));
    EXPECT_EQ(s.badge(), c.badge) << c.codes;
    EXPECT_EQ(s.area(), c.area) << c.codes;
  }
  for (const char* codes : {"DD", "AU", "UD", "UA", "DU", "AA", "UU"}) EXPECT_TRUE(status(codes, "f").isUnmerged()) << codes;
  for (const char* codes : {"??", "A ", "AM", " D", "D ", "MM", "R ", "  "}) EXPECT_FALSE(status(codes, "f").isUnmerged()) << codes;
  EXPECT_EQ(SourceControlAreas::fromRawValue(QStringLiteral("untracked")), SourceControlArea::untracked);
  EXPECT_EQ(SourceControlAreas::fromRawValue(QStringLiteral("Staged")), std::nullopt);
}

TEST(GitFileStatusParser, ReadsNulEndedRecordsWithoutUnquotingOrCutting) {
  const QByteArray output = z({"?? notes.txt", "R  new -> name.txt", "old name.txt", " R moved.txt", "orig.txt",
                               "C  copy.txt", "source.txt", "?? build/", " M \"quoted\".txt", " M back\\\\n.txt",
                               " M caf\xe9.txt", " M caf\xe8.txt", " M new\nline.txt", "?? "});
  const QList<GitFileStatus> records = GitFileStatusParser::parse(output, std::nullopt);
  // A rename and a copy keep the name they came from.
  const auto from = [](GitFileStatus record, const QString& original) {
    record.originalPath = original;
    return record;
  };
  const QList<GitFileStatus> expected{
      status("??", QStringLiteral("notes.txt")),
      from(status("R ", QStringLiteral("new -> name.txt")), QStringLiteral("old name.txt")),
      from(status(" R", QStringLiteral("moved.txt")), QStringLiteral("orig.txt")),
      from(status("C ", QStringLiteral("copy.txt")), QStringLiteral("source.txt")),
      status("??", QStringLiteral("build/")),
      status(" M", QStringLiteral("\"quoted\".txt")),
      status(" M", QStringLiteral("back\\\\n.txt")),
      status(" M", NativeName::decode("caf\xe9.txt")),
      status(" M", NativeName::decode("caf\xe8.txt")),
      status(" M", QStringLiteral("new\nline.txt")),
      status("??", QString()),
  };
  EXPECT_EQ(records, expected);
  EXPECT_NE(records[7].relativePath, records[8].relativePath);
  EXPECT_EQ(NativeName::encode(records[7].relativePath), QByteArray("caf\xe9.txt"));
}

TEST(GitFileStatusParser, MalformedAndTruncatedOutputIsSkipped) {
  struct Case {
    const char* name;
    QByteArray output;
    QStringList paths;
  };
  const Case cases[] = {
      {"empty", QByteArray(), {}},
      {"no final NUL", QByteArray("?? a.txt\0?? b.txt", 17), {QStringLiteral("a.txt")}},
      {"rename missing its second field", QByteArray(" M a.txt\0R  new.txt\0", 20), {QStringLiteral("a.txt")}},
      {"two-byte record", z({"M", "??", " M a.txt"}), {QStringLiteral("a.txt")}},
      {"no blank in third place", z({" Mxa.txt", "?? b.txt"}), {QStringLiteral("b.txt")}},
      {"empty records", z({"", "", "?? b.txt"}), {QStringLiteral("b.txt")}},
  };
  for (const Case& c : cases) {
    QStringList paths;
    for (const GitFileStatus& record : GitFileStatusParser::parse(c.output, std::nullopt)) paths.append(record.relativePath);
    EXPECT_EQ(paths, c.paths) << c.name;
  }
}

TEST(GitFileStatusParser, AbsolutePathsUnderTheRootBecomeRelative) {
  const QByteArray output = z({" M /w/repo/src/a.txt", " M /w/other/b.txt", " M /w/repo", " M /w/repo-b/c.txt"});
  QStringList paths;
  for (const GitFileStatus& record : GitFileStatusParser::parse(output, QStringLiteral("/w/repo")))
    paths.append(record.relativePath);
  EXPECT_EQ(paths, (QStringList{QStringLiteral("src/a.txt"), QStringLiteral("/w/other/b.txt"), QStringLiteral("/w/repo"),
                                QStringLiteral("/w/repo-b/c.txt")}));
}

TEST(GitFileStatusParser, TheMapKeepsGitsOrderAndTheFirstOfTwins) {
  const GitStatusMap map = GitFileStatusParser::map(
      {status(" M", QStringLiteral("b.txt")), status(" M", QStringLiteral("A.txt")), status("M ", QStringLiteral("b.txt"))});
  ASSERT_EQ(map.size(), 2);
  EXPECT_EQ(map.statuses()[0], status(" M", QStringLiteral("b.txt")));
  EXPECT_EQ(map.find(QStringLiteral("A.txt"))->workTree, QLatin1Char('M'));
  EXPECT_EQ(map.find(QStringLiteral("a.txt")), nullptr);
}

TEST(GitUnmergedParser, ThePathAfterTheFirstTabOncePerPath) {
  const QByteArray output = z({"100644 1111 1\ta.txt", "100644 2222 2\ta.txt", "100644 3333 3\ta.txt",
                               "100644 4444 2\tb\tc.txt", "no tab here", "100644 5555 1\t", "100644 6666 2\tcaf\xe9.txt"});
  EXPECT_EQ(GitUnmergedParser::paths(output),
            (QSet<QString>{QStringLiteral("a.txt"), QStringLiteral("b\tc.txt"), NativeName::decode("caf\xe9.txt")}));
  EXPECT_TRUE(GitUnmergedParser::paths(QByteArray("100644 1 1\ta.txt", 16)).isEmpty());  // cut off
}
