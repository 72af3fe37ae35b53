#include "kit/json_fields.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <functional>
#include <limits>
#include <map>

namespace {

// What a read gave, as one text: "none" (a value read gave nothing), "fail" and "absent" (an
// optional read refused the member, or took it as missing), or the value read.
using FieldRead = std::function<QString(const QJsonObject&)>;

QString shown(const QString& value) { return value; }
QString shown(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString shown(qint64 value) { return QString::number(value); }
QString shown(int value) { return QString::number(value); }
QString shown(double value) { return QString::number(value, 'g', 17); }
QString shown(const QStringList& value) { return QLatin1Char('[') + value.join(QLatin1Char(',')) + QLatin1Char(']'); }
QString shown(const QJsonObject& value) { return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)); }
QString shown(const QJsonArray& value) { return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)); }
QString shown(const QDateTime& value) { return value.toUTC().toString(Qt::ISODateWithMs); }

template <typename T>
FieldRead valueRead(std::optional<T> (*read)(const QJsonObject&, const QString&)) {
  return [read](const QJsonObject& object) {
    const auto value = read(object, QStringLiteral("m"));
    return value ? shown(*value) : QStringLiteral("none");
  };
}

template <typename T>
FieldRead optionalRead(bool (*read)(const QJsonObject&, const QString&, std::optional<T>*)) {
  return [read](const QJsonObject& object) {
    std::optional<T> out = T();  // a read must clear what `out` held before
    if (!read(object, QStringLiteral("m"), &out)) return QStringLiteral("fail");
    return out ? shown(*out) : QStringLiteral("absent");
  };
}

FieldRead wholeWithin(qint64 least, qint64 most) {
  return [least, most](const QJsonObject& object) {
    const auto value = JsonFields::wholeNumber(object, QStringLiteral("m"), least, most);
    return value ? shown(*value) : QStringLiteral("none");
  };
}

const std::map<QString, FieldRead>& reads() {
  static const std::map<QString, FieldRead> table = {
      {"string", valueRead(&JsonFields::string)},
      {"nonEmptyString", valueRead(&JsonFields::nonEmptyString)},
      {"boolean", valueRead(&JsonFields::boolean)},
      {"wholeNumber",
       [](const QJsonObject& object) {
         const auto value = JsonFields::wholeNumber(object, QStringLiteral("m"));  // the default bounds
         return value ? shown(*value) : QStringLiteral("none");
       }},
      {"wholeNumber 0..10", wholeWithin(0, 10)},
      {"wholeNumber below limit", wholeWithin(1 - JsonFields::kWholeLimit, JsonFields::kWholeLimit - 1)},
      {"intNumber", valueRead(&JsonFields::intNumber)},
      {"intPart", valueRead(&JsonFields::intPart)},
      {"finiteNumber", valueRead(&JsonFields::finiteNumber)},
      {"strings", valueRead(&JsonFields::strings)},
      {"object", valueRead(&JsonFields::object)},
      {"array", valueRead(&JsonFields::array)},
      {"isoDate", valueRead(&JsonFields::isoDate)},
      {"millisDate", valueRead(&JsonFields::millisDate)},
      {"optionalString", optionalRead(&JsonFields::optionalString)},
      {"optionalBool", optionalRead(&JsonFields::optionalBool)},
      {"optionalObject", optionalRead(&JsonFields::optionalObject)},
      {"optionalArray", optionalRead(&JsonFields::optionalArray)},
      {"optionalWholeNumber", optionalRead(&JsonFields::optionalWholeNumber)},
      {"optionalNumber", optionalRead(&JsonFields::optionalNumber)},
      {"optionalStrings", optionalRead(&JsonFields::optionalStrings)},
  };
  return table;
}

struct FieldCase {
  const char* read;
  const char* member;  // the JSON text of member "m"; nullptr for no member at all
  const char* expected;
};

// The member's JSON text in an object, parsed by Qt as every caller's document is.
QJsonObject holding(const char* member) {
  const QByteArray text = member ? QByteArray("{\"m\":") + member + "}" : QByteArray("{}");
  const auto object = JsonFields::parseObject(text);
  EXPECT_TRUE(object) << text.constData();
  return object.value_or(QJsonObject());
}

TEST(JsonFields, EachReadAcceptsExactlyItsRule) {
  const FieldCase cases[] = {
      // Value reads: nothing for a missing member, null and any other type.
      {"string", "\"x\"", "x"},
      {"string", "\"\"", ""},
      {"string", nullptr, "none"},
      {"string", "null", "none"},
      {"string", "1", "none"},
      {"nonEmptyString", "\"x\"", "x"},
      {"nonEmptyString", "\"\"", "none"},
      {"nonEmptyString", "[\"x\"]", "none"},
      {"boolean", "false", "false"},
      {"boolean", "true", "true"},
      {"boolean", "0", "none"},
      {"boolean", "\"true\"", "none"},
      // Whole numbers: no fraction, within the bounds asked for, the bounds included.
      {"wholeNumber", "-3", "-3"},
      {"wholeNumber", "-0", "0"},
      {"wholeNumber", "2.0", "2"},
      {"wholeNumber", "1.5", "none"},
      {"wholeNumber", "9000000000000000", "9000000000000000"},
      {"wholeNumber", "-9000000000000000", "-9000000000000000"},
      {"wholeNumber", "9000000000000001", "none"},
      {"wholeNumber", "1e300", "none"},
      {"wholeNumber", "\"3\"", "none"},
      {"wholeNumber 0..10", "0", "0"},
      {"wholeNumber 0..10", "10", "10"},
      {"wholeNumber 0..10", "11", "none"},
      {"wholeNumber 0..10", "-1", "none"},
      {"wholeNumber below limit", "8999999999999999", "8999999999999999"},
      {"wholeNumber below limit", "9000000000000000", "none"},
      {"wholeNumber below limit", "-9000000000000000", "none"},
      {"intNumber", "2147483647", "2147483647"},
      {"intNumber", "-2147483648", "-2147483648"},
      {"intNumber", "2147483648", "none"},
      {"intNumber", "2.5", "none"},
      {"intNumber", "true", "none"},
      // The integer part of any number within int range.
      {"intPart", "1.9", "1"},
      {"intPart", "-1.9", "-1"},
      {"intPart", "2147483647.9", "2147483647"},
      {"intPart", "2147483648", "none"},
      {"intPart", "-2147483649", "none"},
      {"intPart", "\"7\"", "none"},
      {"finiteNumber", "1.5", "1.5"},
      {"finiteNumber", "-2", "-2"},
      {"finiteNumber", "\"1.5\"", "none"},
      // Lists of strings only; one element of another type refuses the list.
      {"strings", "[\"a\",\"b\"]", "[a,b]"},
      {"strings", "[]", "[]"},
      {"strings", "[\"a\",1]", "none"},
      {"strings", "[\"a\",null]", "none"},
      {"strings", "\"a\"", "none"},
      {"object", "{\"a\":1}", "{\"a\":1}"},
      {"object", "[]", "none"},
      {"array", "[1,\"a\"]", "[1,\"a\"]"},
      {"array", "{}", "none"},
      // Dates: the one ISO form to the second; milliseconds since 1970, rounded.
      {"isoDate", "\"2023-11-14T22:13:20Z\"", "2023-11-14T22:13:20.000Z"},
      {"isoDate", "\"2023-11-14T22:13:20.5Z\"", "none"},
      {"isoDate", "\"2023-11-14T22:13:20+00:00\"", "none"},
      {"isoDate", "1700000000000", "none"},
      {"millisDate", "1700000000000", "2023-11-14T22:13:20.000Z"},
      {"millisDate", "1700000000000.6", "2023-11-14T22:13:20.001Z"},
      {"millisDate", "-1.4", "1969-12-31T23:59:59.999Z"},
      {"millisDate", "\"1700000000000\"", "none"},
      // Optional reads: missing and null are absent, the right type is read, any other fails.
      {"optionalString", nullptr, "absent"},
      {"optionalString", "null", "absent"},
      {"optionalString", "\"\"", ""},
      {"optionalString", "1", "fail"},
      {"optionalBool", "true", "true"},
      {"optionalBool", "null", "absent"},
      {"optionalBool", "\"yes\"", "fail"},
      {"optionalObject", "{}", "{}"},
      {"optionalObject", nullptr, "absent"},
      {"optionalObject", "[]", "fail"},
      {"optionalArray", "[]", "[]"},
      {"optionalArray", "null", "absent"},
      {"optionalArray", "{}", "fail"},
      {"optionalWholeNumber", "42", "42"},
      {"optionalWholeNumber", "null", "absent"},
      {"optionalWholeNumber", "1.5", "fail"},
      {"optionalWholeNumber", "9000000000000001", "fail"},
      {"optionalWholeNumber", "\"42\"", "fail"},
      {"optionalNumber", "0.25", "0.25"},
      {"optionalNumber", nullptr, "absent"},
      {"optionalNumber", "\"0.25\"", "fail"},
      {"optionalStrings", "[\"a\"]", "[a]"},
      {"optionalStrings", "null", "absent"},
      {"optionalStrings", "[null]", "fail"},
  };
  for (const FieldCase& c : cases) {
    const auto read = reads().find(QString::fromLatin1(c.read));
    ASSERT_NE(read, reads().end()) << c.read;
    EXPECT_EQ(read->second(holding(c.member)), QString::fromUtf8(c.expected))
        << c.read << " of " << (c.member ? c.member : "(missing)");
  }
}

TEST(JsonFields, NonFiniteNumbersAreNoNumbers) {
  const double infinity = std::numeric_limits<double>::infinity();
  const QJsonObject object{{QStringLiteral("m"), infinity}};
  // JSON text cannot hold one, but an object built in code can: Qt keeps it as a number.
  ASSERT_TRUE(object.value(QStringLiteral("m")).isDouble());
  EXPECT_FALSE(JsonFields::finiteNumber(object, QStringLiteral("m")));
  EXPECT_FALSE(JsonFields::wholeNumber(object, QStringLiteral("m"), std::numeric_limits<qint64>::min(),
                                       std::numeric_limits<qint64>::max()));
  EXPECT_FALSE(JsonFields::intPart(object, QStringLiteral("m")));
  EXPECT_FALSE(JsonFields::millisDate(object, QStringLiteral("m")));
  std::optional<double> number;
  EXPECT_FALSE(JsonFields::optionalNumber(object, QStringLiteral("m"), &number));
}

TEST(JsonFields, DocumentsAndListsOfObjects) {
  EXPECT_TRUE(JsonFields::parseObject("{\"a\":1}"));
  for (const char* bad : {"[]", "1", "{", "", "{\"a\":1} x"}) EXPECT_FALSE(JsonFields::parseObject(bad)) << bad;
  EXPECT_EQ(JsonFields::arrayIn("{\"data\":[1]}", QStringLiteral("data")).value_or(QJsonArray()).size(), 1);
  EXPECT_FALSE(JsonFields::arrayIn("{\"data\":{}}", QStringLiteral("data")));
  EXPECT_FALSE(JsonFields::arrayIn("[[]]", QStringLiteral("data")));

  const auto ids = [](const QJsonObject& item) { return JsonFields::intNumber(item, QStringLiteral("id")); };
  const auto all = JsonFields::eachObject<int>(JsonFields::arrayIn("{\"d\":[{\"id\":1},{\"id\":2}]}", "d").value(), ids);
  ASSERT_TRUE(all);
  EXPECT_EQ(*all, (QList<int>{1, 2}));
  // One element that is no object, or one the read refuses, refuses the list.
  EXPECT_FALSE(JsonFields::eachObject<int>(JsonFields::arrayIn("{\"d\":[{\"id\":1},3]}", "d").value(), ids));
  EXPECT_FALSE(JsonFields::eachObject<int>(JsonFields::arrayIn("{\"d\":[{\"id\":1},{}]}", "d").value(), ids));
  EXPECT_TRUE(JsonFields::eachObject<int>(QJsonArray(), ids).value_or(QList<int>{0}).isEmpty());
}

}  // namespace
