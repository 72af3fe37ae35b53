#include "support/transcript_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>

#include "support/test_env.h"

namespace transcripts {

QString freshPath(const QString& name) {
  const QString dir = QDir(testenv::home()).filePath(
      QStringLiteral("transcripts/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
  QDir().mkpath(dir);
  return QDir(dir).filePath(name);
}

QString copyFixture(const QString& name) {
  const QString path = freshPath(name);
  EXPECT_TRUE(QFile::copy(testenv::source(QStringLiteral("tests/app/catalog/fixtures/") + name), path));
  return path;
}

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

void append(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray line(const QJsonObject& record) {
  return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

namespace {

QJsonObject envelope(const char* type, const QString& timestamp, bool sidechain) {
  return {{"type", QLatin1String(type)},
          {"timestamp", timestamp},
          {"isSidechain", sidechain},
          {"sessionId", "4b6f0e2a-9d1c-4f5e-8a7b-2c3d4e5f6a7b"},
          {"uuid", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
}

}  // namespace

QByteArray user(const QString& timestamp, const QString& text, bool sidechain) {
  QJsonObject record = envelope("user", timestamp, sidechain);
  record["message"] = QJsonObject{{"role", "user"}, {"content", text}};
  return line(record);
}

QByteArray toolResult(const QString& timestamp, const QString& output) {
  QJsonObject record = envelope("user", timestamp, false);
  const QJsonObject block{{"type", "tool_result"}, {"tool_use_id", "toolu_x"}, {"content", output}};
  record["message"] = QJsonObject{{"role", "user"}, {"content", QJsonArray{block}}};
  return line(record);
}

QByteArray interruption(const QString& timestamp) {
  QJsonObject record = envelope("user", timestamp, false);
  const QJsonObject block{{"type", "text"}, {"text", "[Request interrupted by user for tool use]"}};
  record["message"] = QJsonObject{{"role", "user"}, {"content", QJsonArray{block}}};
  record["rowSource"] = "harness";
  return line(record);
}
QByteArray metaUser(const QString& timestamp, const QString& text) {
  QJsonObject record = envelope("user", timestamp, false);
  record["message"] = QJsonObject{{"role", "user"}, {"content", text}};
  record["isMeta"] = true;
  return line(record);
}
QByteArray toolCall(const QString& timestamp, const QString& id, const QString& tool, const QJsonObject& input) {
  QJsonObject record = envelope("assistant", timestamp, false);
  const QJsonObject block{{"type", "tool_use"}, {"id", id}, {"name", tool}, {"input", input}};
  record["message"] = QJsonObject{{"role", "assistant"}, {"content", QJsonArray{block}}};
  return line(record);
}
QByteArray decidedResult(const QString& timestamp, const QString& id, const QString& source, const QString& decision) {
  QJsonObject record = envelope("user", timestamp, false);
  const QJsonObject block{{"tool_use_id", id}, {"type", "tool_result"}, {"content", "done"}, {"is_error", false}};
  record["message"] = QJsonObject{{"role", "user"}, {"content", QJsonArray{block}}};
  record["permissionDecision"] = QJsonObject{{"decision", decision}, {"source", source}};
  return line(record);
}
QByteArray assistant(const QString& timestamp, const QString& text, const QJsonObject& usage,
                     const QString& model, bool sidechain) {
  QJsonObject record = envelope("assistant", timestamp, sidechain);
  QJsonObject message{{"role", "assistant"},
                      {"model", model},
                      {"id", QStringLiteral("msg_") + QUuid::createUuid().toString(QUuid::Id128)},
                      {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}};
  if (!usage.isEmpty()) message["usage"] = usage;
  record["message"] = message;
  record["requestId"] = QStringLiteral("req_") + QUuid::createUuid().toString(QUuid::Id128);
  return line(record);
}

QJsonObject usage(qint64 input, qint64 output, qint64 cacheCreation, qint64 cacheRead,
                  qint64 fiveMinutes, qint64 oneHour) {
  return {{"input_tokens", input},
          {"output_tokens", output},
          {"cache_creation_input_tokens", cacheCreation},
          {"cache_read_input_tokens", cacheRead},
          {"cache_creation", QJsonObject{{"ephemeral_5m_input_tokens", fiveMinutes},
                                         {"ephemeral_1h_input_tokens", oneHour}}}};
}

qint64 mtimeNs(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

void setMtimeNs(const QString& path, qint64 ns) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {ns / 1'000'000'000, ns % 1'000'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QDateTime at(const char* iso) {
  QDateTime moment = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
  EXPECT_TRUE(moment.isValid()) << iso;
  return moment;
}

}  // namespace transcripts
