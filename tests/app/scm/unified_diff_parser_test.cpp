#include <gtest/gtest.h>

#include <QFile>

#include "kit/text/native_name.h"
#include "scm/c_unquote.h"
#include "scm/git_status_queries.h"
#include "scm/unified_diff_parser.h"
#include "scm_repo_fixture.h"

using Kind = DiffLine::Kind;

namespace {

QList<Kind> kindsOf(const QList<DiffLine>& lines) {
  QList<Kind> kinds;
  for (const DiffLine& line : lines) kinds.append(line.kind);
  return kinds;
}

QStringList sectionNames(const QList<DiffFileSection>& sections) {
  QStringList names;
  for (const DiffFileSection& section : sections) {
    EXPECT_EQ(section.id, section.path);
    for (qsizetype i = 0; i < section.lines.size(); ++i) EXPECT_EQ(section.lines[i].id, i) << section.path.toStdString();
    names.append(section.path);
  }
  return names;
}

}  // namespace

TEST(UnifiedDiffParser, LinesAreClassifiedByTheirPrefixAlone) {
  EXPECT_TRUE(UnifiedDiffParser::parse(QString()).isEmpty());
  const QList<DiffLine> lines = UnifiedDiffParser::parse(QStringLiteral("@@ -1 +1 @@\n-old\n+new\n"));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[3], (DiffLine{3, QString(), Kind::context}));
  EXPECT_EQ(kindsOf(lines), (QList<Kind>{Kind::header, Kind::remove, Kind::add, Kind::context}));

  struct Case {
    QString line;
    Kind kind;
  };
  const Case cases[] = {
      {QStringLiteral("--- removed line starting with two hyphens"), Kind::header},
      {QStringLiteral("+++ added line starting with two plus signs"), Kind::header},
      {QStringLiteral("\\ No newline at end of file"), Kind::context},
      {QStringLiteral("diff --git a/x b/x"), Kind::context},
      {QStringLiteral("index 1111..2222 100644"), Kind::context},
      {QStringLiteral("+crlf line\r"), Kind::add},
      {QStringLiteral(" kept"), Kind::context},
  };
  for (const Case& c : cases) {
    const QList<DiffLine> one = UnifiedDiffParser::parse(c.line);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].kind, c.kind) << c.line.toStdString();
    EXPECT_EQ(one[0].text, c.line);
  }
}

TEST(UnifiedDiffParser, SectionsAreNamedFromTheirHeaderLines) {
  struct Case {
    const char* name;
    QString text;
    QStringList sections;
  };
  const Case cases[] = {
      {"empty", QString(), {}},
      {"two files", QStringLiteral("diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\ndiff --git a/y b/y\n--- a/y\n+++ b/y\n"),
       {QStringLiteral("x"), QStringLiteral("y")}},
      {"text before the first header", QStringLiteral("preamble\ndiff --git a/x b/x\n+++ b/x\n"),
       {QStringLiteral("file-0"), QStringLiteral("x")}},
      {"leading line feed", QStringLiteral("\ndiff --git a/x b/x\n+++ b/x\n"), {QStringLiteral("x")}},
      {"blank piece 0 still counts", QStringLiteral("  \ndiff --git a/x\n"), {QStringLiteral("file-1")}},
      {"name with a blank and git's TAB", QStringLiteral("diff --git a/my file.txt b/my file.txt\n--- a/my file.txt\t\n+++ b/my file.txt\t\n"),
       {QStringLiteral("my file.txt")}},
      {"a binary file: both halves name one path", QStringLiteral("diff --git a/my file.bin b/my file.bin\nBinary files a/my file.bin and b/my file.bin differ\n"),
       {QStringLiteral("my file.bin")}},
      {"mnemonic prefixes are not trusted", QStringLiteral("diff --git i/x w/x\n"), {QStringLiteral("file-0")}},
      {"rename", QStringLiteral("diff --git a/old.txt b/new -> name.txt\nrename from old.txt\nrename to new -> name.txt\n"),
       {QStringLiteral("new -> name.txt")}},
      {"deletion", QStringLiteral("diff --git a/gone.txt b/gone.txt\n--- a/gone.txt\n+++ /dev/null\n@@ -1 +0,0 @@\n-x\n"),
       {QStringLiteral("gone.txt")}},
      {"quoted", QStringLiteral("diff --git \"a/new\\nline.txt\" \"b/new\\nline.txt\"\n--- \"a/new\\nline.txt\"\n+++ \"b/new\\nline.txt\"\n"),
       {QStringLiteral("new\nline.txt")}},
      {"an added line like a header inside a hunk", QStringLiteral("diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n+++ b/evil\n"),
       {QStringLiteral("x")}},
      {"unterminated quote", QStringLiteral("diff --git \"a/x \"b/x\n+++ \"b/x\n"), {QStringLiteral("file-0")}},
      {"bad octal escape", QStringLiteral("diff --git a/q b/q\n+++ \"b/\\9xx\"\n"), {QStringLiteral("q")}},
  };
  for (const Case& c : cases) EXPECT_EQ(sectionNames(UnifiedDiffParser::splitIntoFiles(c.text)), c.sections) << c.name;

  const auto two = UnifiedDiffParser::splitIntoFiles(QStringLiteral("diff --git a/x b/x\n+a\ndiff --git a/y b/y\n+b\n"));
  ASSERT_EQ(two.size(), 2);
  EXPECT_EQ(two[0].lines.last().text, QStringLiteral("+a"));  // no empty line before the next header
  EXPECT_EQ(two[1].lines.last().text, QString());
}

TEST(UnifiedDiffParser, QuotedNamesBecomeTheirBytes) {
  const auto latin = CUnquote::read(u"\"caf\\351.txt\" rest");
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->bytes, QByteArray("caf\xe9.txt"));
  EXPECT_EQ(latin->length, 13);
  EXPECT_EQ(CUnquote::read(u"\"\\a\\b\\t\\n\\v\\f\\r\\\"\\\\\"")->bytes, QByteArray("\a\b\t\n\v\f\r\"\\"));
  EXPECT_EQ(CUnquote::read(u"\"caf\\303\\251\"")->bytes, QByteArray("caf\xc3\xa9"));
  for (const char16_t* broken : {u"\"open", u"\"bad \\q\"", u"\"short \\30\"", u"\"big \\777\"", u"plain", u"\"\\"})
    EXPECT_FALSE(CUnquote::read(broken)) << QString::fromUtf16(broken).toStdString();
}

TEST(UnifiedDiffParser, TheLimitCountsUserPerceivedCharacters) {
  const QString cluster = QStringLiteral("e\u0301");
  QString atLimit = cluster.repeated(GitWorktrees::kDiffCharacterLimit);
  EXPECT_EQ(UnifiedDiffParser::parse(atLimit).size(), 1);
  EXPECT_EQ(UnifiedDiffParser::splitIntoFiles(atLimit).size(), 1);
  atLimit += cluster;
  EXPECT_TRUE(UnifiedDiffParser::parse(atLimit).isEmpty());
  EXPECT_TRUE(UnifiedDiffParser::splitIntoFiles(atLimit).isEmpty());
}

// A real `git diff HEAD` of a deletion, a binary file, a mode-only change, an edited rename and
// names with a blank, a line feed and Latin-1 bytes: one section per file, named by its path.
TEST(UnifiedDiffParser, RealGitDiffSectionsNameTheirFiles) {
  scmtest::ScmRepo repos;
  const QString repo = repos.makeRepo(QStringLiteral("r"), {{"gone.txt", "gone\n"}, {"pic.bin", QByteArray("\0\1\2", 3)},
                                                            {"run.sh", "echo\n"}, {"old.txt", "one\ntwo\nthree\nfour\n"},
                                                            {"my file.txt", "a\n"}, {"new\nline.txt", "a\n"},
                                                            {"caf\xe9.txt", "a\n"}});
  const QByteArray at = NativeName::encode(repo) + '/';
  scmtest::git(repo, {"rm", "-q", "gone.txt"});
  scmtest::writeBytes(at + "pic.bin", QByteArray("\0\3\4", 3));
  QFile::setPermissions(repo + QStringLiteral("/run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  scmtest::git(repo, {"mv", "old.txt", "renamed.txt"});
  scmtest::writeBytes(at + "renamed.txt", "one\ntwo\nthree\nfive\n");
  scmtest::git(repo, {"add", "renamed.txt"});
  for (const QByteArray& name : {QByteArray("my file.txt"), QByteArray("new\nline.txt"), QByteArray("caf\xe9.txt")})
    scmtest::writeBytes(at + name, "b\n");
  scmtest::git(repo, {"config", "core.quotePath", "false"});
  const GitWorktrees::Output output =
      GitWorktrees::runGitRead(repo, GitWorktrees::diffArguments({QStringLiteral("-M"), QStringLiteral("HEAD")}, {}));
  ASSERT_EQ(output.status, 0) << output.err.toStdString();
  QStringList names = sectionNames(UnifiedDiffParser::splitIntoFiles(NativeName::decode(output.rawOut)));
  names.sort();
  EXPECT_EQ(names, (QStringList{NativeName::decode("caf\xe9.txt"), QStringLiteral("gone.txt"), QStringLiteral("my file.txt"),
                                QStringLiteral("new\nline.txt"), QStringLiteral("pic.bin"), QStringLiteral("renamed.txt"),
                                QStringLiteral("run.sh")}));
}
