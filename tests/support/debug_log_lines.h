// Reading the app's debug log from a desktop test: the events of one name, the first new one a
// test waits for, a field of an event line, and the points and rectangles the views log as "x,y"
// and "x,y,w,h". The log is the one of the test's HOME.
#pragma once

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

#include "support/test_env.h"

namespace debuglog {

inline QString text() {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every line of the event `name`, oldest first.
inline QStringList events(const QString& name) {
  QStringList found;
  for (const QString& line : text().split(QLatin1Char('\n')))
    if (line.contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ') + name))
      found.append(line);
  return found;
}

// The first line of the event `name` after its first `seen` that `accept` takes, waiting up to
// `deadline` for one; empty when none came.
inline QString nextEvent(const QString& name, qsizetype seen, const std::function<bool(const QString&)>& accept,
                         std::chrono::milliseconds deadline) {
  QString found;
  testenv::waitUntil(
      [&] {
        const QStringList lines = events(name);
        for (qsizetype i = seen; i < lines.size(); ++i)
          if (accept(lines[i])) {
            found = lines[i];
            return true;
          }
        return false;
      },
      deadline);
  return found;
}

// The value of `name="…"` in an event line; empty when the line has none.
inline QString field(const QString& line, const QString& name) {
  const QRegularExpression pattern(QLatin1Char(' ') + QRegularExpression::escape(name) + QStringLiteral("=\"([^\"]*)\""));
  return pattern.match(line).captured(1);
}

// "x,y" as a point; (-1, -1) for anything else.
inline QPoint point(const QString& value) {
  const QStringList parts = value.split(QLatin1Char(','));
  return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint(-1, -1);
}

// "x,y,w,h" as a rectangle; a null one for anything else.
inline QRect rect(const QString& value) {
  const QStringList parts = value.split(QLatin1Char(','));
  return parts.size() == 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()) : QRect();
}

}  // namespace debuglog
