// Writes one compact JSON object whose keys come out in the order they are added. QJsonDocument
// sorts keys and holds every number as a double; records whose key order is fixed, or whose
// integers must stay integers, are written with this instead.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>

class OrderedJsonWriter {
 public:
  OrderedJsonWriter();
  // Writes the object after what `into` already holds: many objects built into one buffer
  // without a copy each. finish() hands the whole buffer back.
  explicit OrderedJsonWriter(QByteArray into);

  OrderedJsonWriter& text(std::string_view key, QStringView value);
  // A fixed ASCII word (an enumeration's raw value), written as it is between quotes.
  OrderedJsonWriter& word(std::string_view key, std::string_view value);
  OrderedJsonWriter& integer(std::string_view key, std::int64_t value);
  // The shortest form that reads back to the same double; a NaN or an infinity cannot be
  // written and makes the object fail (ok() false).
  OrderedJsonWriter& number(std::string_view key, double value);
  OrderedJsonWriter& boolean(std::string_view key, bool value);
  OrderedJsonWriter& integers(std::string_view key, const QList<std::int64_t>& values);
  // `json` is one complete JSON value (a nested object from another writer).
  OrderedJsonWriter& raw(std::string_view key, const QByteArray& json);

  // False once a value could not be written.
  bool ok() const { return ok_; }
  // The object, closed. Call once.
  QByteArray finish();

  // The shortest decimal or exponent form of `value` that reads back exactly ("1741790400.25",
  // "1741790000", "1e+21"); empty for a NaN or an infinity.
  static QByteArray shortestNumber(double value);
  // The same with ".0" after a whole number ("1741790400.0", "0.25", "1e+21"): how identifiers
  // print a moment.
  static QString shortestWithPoint(double value);
  // `value` as a JSON string, quotes included: '"', '\\' and control characters escaped, the
  // rest written as UTF-8.
  static void appendString(QByteArray& out, QStringView value);

 private:
  void key(std::string_view name);

  QByteArray out_;
  bool first_ = true;
  bool ok_ = true;
};
