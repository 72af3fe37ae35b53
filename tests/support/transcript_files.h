// Transcript files for the tests: fixtures copied into the test's HOME, and lines in the agent's
// JSONL format written or appended.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace transcripts {

// A fixture of tests/app/catalog/fixtures copied to a fresh file; returns its path.
QString copyFixture(const QString& name);
// A fresh empty file path under the test's HOME (not created).
QString freshPath(const QString& name = QStringLiteral("t.jsonl"));

void write(const QString& path, const QByteArray& bytes);
void append(const QString& path, const QByteArray& bytes);

// One JSONL line (with its line feed) of each kind the agent writes.
QByteArray user(const QString& timestamp, const QString& text, bool sidechain = false);
QByteArray toolResult(const QString& timestamp, const QString& output);
QByteArray assistant(const QString& timestamp, const QString& text, const QJsonObject& usage = {},
                     const QString& model = QStringLiteral("claude-sonnet-4-5-20250929"),
                     bool sidechain = false);
// The row the agent writes itself after an interruption ("rowSource": "harness"), and a meta row.
QByteArray interruption(const QString& timestamp);
QByteArray metaUser(const QString& timestamp, const QString& text);
// An assistant turn that calls a tool, and that call's result with the agent's record of who
// allowed it ("permissionDecision": {"decision", "source"}).
QByteArray toolCall(const QString& timestamp, const QString& id, const QString& tool, const QJsonObject& input);
QByteArray decidedResult(const QString& timestamp, const QString& id, const QString& source,
                         const QString& decision = QStringLiteral("accept"));
QByteArray line(const QJsonObject& record);
QJsonObject usage(qint64 input, qint64 output, qint64 cacheCreation, qint64 cacheRead,
                  qint64 fiveMinutes, qint64 oneHour);

// Sets the file's modification time (ns since 1970) so a rewrite keeps its old stamp.
qint64 mtimeNs(const QString& path);
void setMtimeNs(const QString& path, qint64 ns);

QDateTime at(const char* iso);

}  // namespace transcripts
