// Appends JSON Lines records: opened in append mode and never truncated; when the file does not
// end in a line feed (an earlier writer was cut off), one is added first so the new record starts
// on its own line. A link, FIFO or another user's file at the path is refused (GuardedAppend).
// Safe to call from any thread; each call is one write of the whole record.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace JsonLinesWriter {

// `record` is one JSON text without a line feed.
bool append(const QString& path, const QByteArray& record, QString* error = nullptr);
bool append(const QString& path, const QJsonObject& record, QString* error = nullptr);
// A batch: `lines` holds whole records, each ended by its line feed, written with one open and
// one write. Nothing is written for an empty batch.
bool appendLines(const QString& path, const QByteArray& lines, QString* error = nullptr);

}  // namespace JsonLinesWriter
