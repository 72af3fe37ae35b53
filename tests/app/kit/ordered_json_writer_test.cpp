// The ordered JSON writer: string escaping on its plain-ASCII and its converted paths, numbers
// that cannot be written, and objects written after what a buffer already holds.
#include "kit/ordered_json_writer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <string>

namespace {

QByteArray quoted(const QString& value) {
  QByteArray out("x");
  OrderedJsonWriter::appendString(out, value);
  return out;
}

TEST(OrderedJsonWriter, StringsAreEscapedAndWrittenAsUtf8) {
  const struct {
    QString value;
    QByteArray expected;
  } cases[] = {
      {QString(), R"(x"")"},
      {QStringLiteral("/work/project-3"), R"(x"/work/project-3")"},
      {QStringLiteral("say \"hi\" \\ there"), R"(x"say \"hi\" \\ there")"},
      {QStringLiteral("a\nb\tc\rd\be\ff"), R"(x"a\nb\tc\rd\be\ff")"},
      {QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), QByteArray("x\"\\u0001\\u001f\x7f\"")},
      {QStringLiteral("/home/joão/café"), QByteArray("x\"/home/jo\xc3\xa3o/caf\xc3\xa9\"")},
      {QStringLiteral("\"ünïcode\"\n"), QByteArray("x\"\\\"\xc3\xbcn\xc3\xaf" "code\\\"\\n\"")},
      {QString::fromUtf8("\xf0\x9f\x90\x88 cat"), QByteArray("x\"\xf0\x9f\x90\x88 cat\"")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoted(c.value), c.expected) << c.value.toStdString();
    // What is written reads back as the same text.
    OrderedJsonWriter json;
    json.text("t", c.value);
    EXPECT_EQ(QJsonDocument::fromJson(json.finish()).object().value("t").toString(), c.value);
  }
}

TEST(OrderedJsonWriter, KeysInOrderAndNumbersInShortestForm) {
  OrderedJsonWriter json;
  json.integer("z", -42).number("a", 0.1).number("whole", 2.0).number("big", 1e21).boolean("b", true).word("w", "fast");
  json.integers("list", {1, -2, 3});
  const std::string longKey(80, 'k');
  json.integer(longKey, 7);
  EXPECT_TRUE(json.ok());
  EXPECT_EQ(json.finish(), QByteArray(R"({"z":-42,"a":0.1,"whole":2,"big":1e+21,"b":true,"w":"fast","list":[1,-2,3],")") +
                               QByteArray::fromStdString(longKey) + R"(":7})");
}

TEST(OrderedJsonWriter, ANumberThatCannotBeWrittenFailsTheObject) {
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    OrderedJsonWriter json;
    json.number("cost", bad).integer("after", 1);
    EXPECT_FALSE(json.ok());
    EXPECT_EQ(json.finish(), QByteArray(R"({"cost":null,"after":1})"));
    EXPECT_TRUE(OrderedJsonWriter::shortestNumber(bad).isEmpty());
  }
}

TEST(OrderedJsonWriter, AnObjectIsWrittenAfterWhatTheBufferHolds) {
  QByteArray lines("{\"earlier\":1}\n");
  OrderedJsonWriter json(std::move(lines));
  json.text("k", QStringLiteral("v"));
  EXPECT_EQ(json.finish(), QByteArray("{\"earlier\":1}\n{\"k\":\"v\"}"));
}

}  // namespace
