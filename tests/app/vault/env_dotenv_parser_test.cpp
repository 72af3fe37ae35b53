// The dotenv reader's records and outcomes, the entries of a text, and the writer's quoting, read
// back by the reader and by bash itself.
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "vault/env_dotenv_parser.h"

// Readable failures: a record as its number, raw text and outcome.
namespace EnvDotenvParser {
void PrintTo(const EnvDotenvParser::Line& line, std::ostream* out) {
  *out << line.number << " raw=[" << line.raw.toStdString() << "] ";
  if (const auto* e = std::get_if<EnvDotenvParser::Entry>(&line.outcome))
    *out << "ok " << e->key.toStdString() << "=[" << e->value.toStdString() << "] $" << e->looksLikeExpansion;
  else if (const auto* s = std::get_if<EnvDotenvParser::Skip>(&line.outcome))
    *out << (*s == EnvDotenvParser::Skip::blank ? "blank" : "comment");
  else
    *out << "invalid " << int(std::get<EnvDotenvParser::Failure>(line.outcome).kind) << " " << std::get<EnvDotenvParser::Failure>(line.outcome).key.toStdString();
}
}  // namespace EnvDotenvParser

namespace {

namespace Dotenv = EnvDotenvParser;
using DotenvLine = EnvDotenvParser::Line;
using DotenvEntry = EnvDotenvParser::Entry;
using DotenvSkip = EnvDotenvParser::Skip;
using DotenvFailure = EnvDotenvParser::Failure;

DotenvLine ok(int number, const QString& raw, const QString& key, const QString& value, bool expands = false) {
  return {number, raw, DotenvEntry{key, value, expands}};
}
DotenvLine blank(int number) { return {number, QString(), DotenvSkip::blank}; }
DotenvLine comment(int number, const QString& raw) { return {number, raw, DotenvSkip::comment}; }
DotenvLine refused(int number, const QString& raw, DotenvFailure::Case kind, const QString& key = {}) {
  return {number, raw, DotenvFailure{kind, key}};
}


struct ParseCase {
  const char* what;
  QString text;
  QList<DotenvLine> lines;
};

TEST(EnvDotenvParserTest, ParseRecords) {
  using F = DotenvFailure::Case;
  const QList<ParseCase> cases = {
      {"empty text", "", {}},
      {"one line feed", "\n", {blank(1)}},
      {"final line feed adds nothing", "A=1\n", {ok(1, "A=1", "A", "1")}},
      {"spaces after the last line feed", "A=1\n  ", {ok(1, "A=1", "A", "1"), blank(2)}},
      {"spaces and tabs", " \t \nA=1", {blank(1), ok(2, "A=1", "A", "1")}},
      {"CRLF counts once, lone CR not", "A=1\r\nB=2\rC=3\nD=4",
       {ok(1, "A=1", "A", "1"), ok(2, "B=2", "B", "2"), ok(2, "C=3", "C", "3"), ok(3, "D=4", "D", "4")}},
      {"comment kept untrimmed", "  # hi  \nA=1", {comment(1, "# hi  "), ok(2, "A=1", "A", "1")}},
      {"export and a tab", "export\tA=1", {ok(1, "export\tA=1", "A", "1")}},
      {"export=", "export=1", {ok(1, "export=1", "export", "1")}},
      {"exporter", "exporter=1", {ok(1, "exporter=1", "exporter", "1")}},
      {"export at the end", "export", {refused(1, "export", F::noAssignment)}},
      {"spaces around key and after =", "  KEY  =   v  ", {ok(1, "KEY  =   v", "KEY", "v")}},
      {"no assignment", "just words\nA=1", {refused(1, "just words", F::noAssignment), ok(2, "A=1", "A", "1")}},
      {"key starts with a digit", "1A=x", {refused(1, "1A=x", F::invalidName, "1A")}},
      {"key holds a hyphen", "A-B = x\n", {refused(1, "A-B = x", F::invalidName, "A-B")}},
      {"empty key", "=x", {refused(1, "=x", F::invalidName, "")}},
      {"hash after a non-blank stays", "A=a#b", {ok(1, "A=a#b", "A", "a#b")}},
      {"hash after a blank ends", "A=a #b", {ok(1, "A=a #b", "A", "a")}},
      {"hash first stays", "A=#b", {ok(1, "A=#b", "A", "#b")}},
      {"empty value at the end", "A=", {ok(1, "A=", "A", "")}},
      {"double-quoted over three lines", "A=\"x\ny\nz\"\nB=1",
       {ok(1, "A=\"x\ny\nz\"", "A", "x\ny\nz"), ok(4, "B=1", "B", "1")}},
      {"escaped dollar, double quotes", "A=\"\\$HOME\"", {ok(1, "A=\"\\$HOME\"", "A", "$HOME", true)}},
      {"escaped dollar, single quotes", "A='\\$HOME'", {ok(1, "A='\\$HOME'", "A", "\\$HOME", false)}},
      {"unquoted dollar flagged", "A=$B", {ok(1, "A=$B", "A", "$B", true)}},
      {"escapes", "A=\"a\\nb\\tc\\rd\\\\e\\\"f\\'g\\qh\"", {ok(1, "A=\"a\\nb\\tc\\rd\\\\e\\\"f\\'g\\qh\"", "A", "a\nb\tc\rd\\e\"f'g\\qh")}},
      {"backslash and backquote", "A=\"\\`touch x\\`\"", {ok(1, "A=\"\\`touch x\\`\"", "A", "`touch x`")}},
      {"unterminated double quote ends the text", "A=\"x\nB=2\nC=3",
       {refused(1, "A=\"x\nB=2\nC=3", F::unterminatedQuote)}},
      {"unterminated single quote", "A='x\n\nB=1", {refused(1, "A='x\n\nB=1", F::unterminatedQuote)}},
      {"unterminated, counter after it", "A=\"x\\", {refused(1, "A=\"x\\", F::unterminatedQuote)}},
      {"text after the closing quote dropped", "A='x' y z\nB=\"q\" w", {ok(1, "A='x' y z", "A", "x"), ok(2, "B=\"q\" w", "B", "q")}},
      {"two single quotes", "A=''", {ok(1, "A=''", "A", "")}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(Dotenv::parse(c.text), c.lines) << c.what;
}

TEST(EnvDotenvParserTest, EntriesKeepFirstPositionAndLastValue) {
  const QList<DotenvEntry> got = Dotenv::entries("A=1\nB=2\nbad line\nA=\"$x\"\n");
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0], (DotenvEntry{"A", "$x", true}));
  EXPECT_EQ(got[1], (DotenvEntry{"B", "2", false}));
}

TEST(EnvDotenvParserTest, Quoting) {
  const QList<std::pair<QString, QString>> cases = {
      {"abc_./:@%+-9", "abc_./:@%+-9"},
      {"a b", "'a b'"},
      {"", "''"},
      {"it's\nnew", "\"it's\\nnew\""},
      {"'$`\\\"\t\r", "\"'\\$\\`\\\\\\\"\\t\\r\""},
      {QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("'caf\xC3\xA9'")},
  };
  for (const auto& [value, written] : cases) EXPECT_EQ(Dotenv::quoted(value), written) << value.toStdString();
  EXPECT_EQ(Dotenv::serialize({}), "\n");
  EXPECT_EQ(Dotenv::serialize({{"A", "1"}, {"B", "x y"}}), "A=1\nB='x y'\n");
  EXPECT_EQ(Dotenv::serialize({{"A;touch pwned", "1"}, {"9X", "2"}, {"OK", "3"}}), "OK=3\n") << "keys that break the name rule are left out";
}

// Random values over control characters, quotes, backslashes, "$", backquotes and non-ASCII text.
QString randomValue(QRandomGenerator& random) {
  static const QList<QChar> alphabet = {u'a', u'Z', u'0', u' ', u'\t', u'\n', u'\r', u'\'', u'"', u'\\', u'$', u'`',
                                        u'#', u'=', QChar(0x01), QChar(0x7f), QChar(0xe9), QChar(0x4e2d), QChar(0x2028)};
  QString value;
  const int length = random.bounded(12);
  for (int i = 0; i < length; ++i) value += alphabet[random.bounded(int(alphabet.size()))];
  return value;
}

TEST(EnvDotenvParserTest, SerializeReadsBackExactly) {
  QRandomGenerator random(58);
  for (int round = 0; round < 500; ++round) {
    EnvPairList pairs;
    const int count = random.bounded(6);
    for (int i = 0; i < count; ++i) pairs.append({QStringLiteral("K_%1").arg(i), randomValue(random)});
    const QList<DotenvEntry> read = Dotenv::entries(Dotenv::serialize(pairs));
    ASSERT_EQ(read.size(), pairs.size()) << Dotenv::serialize(pairs).toStdString();
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(read[i].key, pairs[i].first);
      EXPECT_EQ(read[i].value, pairs[i].second) << Dotenv::serialize(pairs).toStdString();
    }
  }
}

// What bash reads back from a sourced file: every value exactly, and nothing runs.
TEST(EnvDotenvParserTest, BashSourcesValuesExactly) {
  const QStringList values = {"two words", "$HOME", "\"", "\\", "a\tb", "", "it's `touch pwned` $(touch pwned)",
                              "`touch pwned`", "line\nfeed"};
  const QString folder = qEnvironmentVariable("HOME");
  for (const QString& value : values) {
    const QString path = folder + "/x.env";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Dotenv::serialize({{"K", value}}).toUtf8());
    file.close();
    QProcess bash;
    bash.setWorkingDirectory(folder);
    bash.start("bash", {"-c", "set -a; . ./x.env; printf %s \"$K\""});
    ASSERT_TRUE(bash.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()), value);
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/pwned")) << value.toStdString();
  }
}

}  // namespace
