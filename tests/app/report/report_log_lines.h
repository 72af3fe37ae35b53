// Activity records for the report tests, written as log lines and read back through the log's
// own range reader, as the app reads them.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <limits>

#include "report/activity_events.h"
#include "report/activity_range_reader.h"
#include "report/report_calendar.h"

namespace reportlog {

inline ActivityEvents read(const QStringList& lines) {
  ActivityRangeReader reader(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  for (const QString& line : lines) {
    const QByteArray bytes = line.toUtf8();
    reader.read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  return reader.take();
}

inline QString num(double v) { return QString::number(v, 'g', 17); }

inline QString phase(double at, const QString& sid, const QString& ph) {
  return QStringLiteral(R"({"v":1,"k":"p","at":%1,"sid":"%2","pid":7,"cwd":"/w","ph":"%3","src":"status"})")
      .arg(num(at), sid, ph);
}
// A phase record as the recorder writes it for a session with a name (its card's).
inline QString namedPhase(double at, const QString& sid, const QString& ph, const QString& name) {
  return QStringLiteral(R"({"v":1,"k":"p","at":%1,"sid":"%2","pid":7,"cwd":"/w","name":"%4","ph":"%3","src":"status"})")
      .arg(num(at), sid, ph, name);
}
inline QString ended(double at, const QString& sid) {
  return QStringLiteral(R"({"v":1,"k":"end","at":%1,"sid":"%2"})").arg(num(at), sid);
}
inline QString gap(double from, double to) {
  return QStringLiteral(R"({"v":1,"k":"gap","from":%1,"to":%2,"why":"sleep"})").arg(num(from), num(to));
}
inline QString cockpit(double at, const QString& state) {
  return QStringLiteral(R"({"v":1,"k":"ck","at":%1,"st":"%2"})").arg(num(at), state);
}
inline QString decision(double at, const QString& sid, bool open, const QString& tool = {}) {
  const QString toolKey = tool.isEmpty() ? QString() : QStringLiteral(R"(,"tool":"%1")").arg(tool);
  return QStringLiteral(R"({"v":1,"k":"dec","at":%1,"sid":"%2","open":%3%4})")
      .arg(num(at), sid, open ? "true" : "false", toolKey);
}
inline QString heartbeat(double at) { return QStringLiteral(R"({"v":1,"k":"hb","at":%1})").arg(num(at)); }

// Seconds since 1970 of a UTC wall-clock time.
inline double utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch());
}
// The same in a named zone.
inline double local(const char* zone, int y, int mo, int d, int h, int mi = 0) {
  return static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone)).toSecsSinceEpoch());
}
inline ReportCalendar calendarIn(const char* zone) { return ReportCalendar{QTimeZone(zone), Qt::Monday}; }

}  // namespace reportlog
