// One line of the monthly cost records: what one turn cost, with the prices and cache multipliers
// that applied and the size of its cached prefix.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class OrderedJsonWriter;

struct TendrelRecord {
  int v = 1;
  QDateTime at;  // written in UTC with whole seconds
  QString session;
  QString project;
  QString model;
  qint64 input = 0;
  qint64 output = 0;
  qint64 cacheRead = 0;
  qint64 write5m = 0;
  qint64 write1h = 0;
  bool sub = false;
  std::optional<double> rateIn;
  std::optional<double> rateOut;
  double multRead = 0.1;
  double mult5m = 1.25;
  double mult1h = 2.0;
  std::optional<double> cost;
  qint64 prefix = 0;
  std::optional<QString> id;
  bool operator==(const TendrelRecord&) const = default;

  // The compact JSON object, keys in field order, absent optionals left out, numbers in their
  // shortest round-trip form; nothing when a number cannot be written (NaN, infinity).
  std::optional<QByteArray> encode() const;
  // The same object and a line feed after what `lines` holds; `lines` is left as it was when a
  // number cannot be written. Returns whether the line was added.
  bool appendLine(QByteArray& lines) const;

 private:
  void writeFields(OrderedJsonWriter& json) const;
};
