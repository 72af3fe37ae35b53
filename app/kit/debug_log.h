// The one entry point for diagnostic events.
//
// Events are appended to <logDirectory>/debug.log, one line each:
//   2026-12-16T20:52:18.123Z event_name key="value" key2="value"
// Values are quoted with backslash escapes for '"', '\\' and control characters, and every value
// first passes through the field filter (the secret redactor once one is installed). A field
// without a value is written as "-". Writing is thread-safe and never throws; a log folder that
// cannot be created makes the entry point write nothing.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace DebugLog {

using Fields = QList<QPair<QString, QString>>;

// AMBREL_LOG_DIR (tilde-expanded) when set and not empty, else ~/.ambrel/logs. Creates nothing.
QString logDirectory();
// The file events are written to.
QString logFile();

void event(const QString& name, const Fields& fields = {});

// Every field value passes through this before it is written (identity until one is set).
void setFieldFilter(std::function<QString(const QString&)> filter);

// The text form of one event line, without the time stamp (tests and the console).
QString formatFields(const QString& name, const Fields& fields);

}  // namespace DebugLog
