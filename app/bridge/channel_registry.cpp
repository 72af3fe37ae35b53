#include "bridge/channel_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "groups/safe_file.h"
#include "kit/paths.h"
#include "kit/process_table.h"

namespace ChannelRegistry {
namespace {

// A record is a few hundred bytes; anything far larger is not one.
constexpr qint64 kRecordLimit = 64 * 1024;

std::optional<qint64> integerField(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != std::trunc(number) || std::abs(number) > 9.0e15) return std::nullopt;
  return qint64(number);
}

std::optional<QString> textField(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

QString recordFolderName(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path.mid(path.lastIndexOf(u'/') + 1);
}

struct Record {
  ChannelSession session;
  bool hasStartedAt = false;
};

std::optional<Record> decodeRecord(const QByteArray& bytes) {
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject o = document.object();
  const auto instance = textField(o, "instance");
  const auto port = integerField(o, "port");
  const auto pid = integerField(o, "pid");
  // Beyond 32 bits no writer made it.
  if (!instance || !port || !pid || *pid < INT32_MIN || *pid > INT32_MAX) return std::nullopt;
  Record record;
  ChannelSession& s = record.session;
  s.instance = *instance;
  s.port = *port;
  s.pid = std::int32_t(*pid);
  const auto cwd = textField(o, "cwd");
  s.cwd = cwd.value_or(QString());
  if (const auto name = textField(o, "name"))
    s.name = *name;
  else
    s.name = cwd ? recordFolderName(*cwd) : QStringLiteral("?");
  s.token = textField(o, "token");
  s.inject = textField(o, "inject");
  const QJsonValue started = o.value(QLatin1String("startedAt"));
  record.hasStartedAt = started.isDouble();
  const double seconds = record.hasStartedAt ? std::clamp(started.toDouble(), -1.0e11, 1.0e11) : 0.0;
  s.startedAt = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), QTimeZone::utc());
  return record;
}

// Regular files only, opened without blocking: a FIFO named *.json cannot hang the caller.
std::optional<QByteArray> readRecordFile(const QString& path) {
  auto bytes = SafeFile::read(path);
  if (!bytes || bytes->size() > kRecordLimit) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<ChannelSession> decode(const QByteArray& bytes) {
  if (auto record = decodeRecord(bytes)) return record->session;
  return std::nullopt;
}

bool isOwnInjectSocket(const QString& path, const QString& stateFolder) {
  const QString prefix = stateFolder + QStringLiteral("/inject-");
  const QString suffix = QStringLiteral(".sock");
  if (!path.startsWith(prefix) || !path.endsWith(suffix) || path.size() <= prefix.size() + suffix.size()) return false;
  if (path.indexOf(u'/', prefix.size()) >= 0 || path.contains(QChar(0))) return false;
  struct stat info {};
  const QByteArray native = QFile::encodeName(path);
  return ::lstat(native.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

namespace {

// The boot time does not change while the app runs: /proc/stat is read once.
double bootSeconds() {
  static const double boot = ProcessTable::bootTime();
  return boot;
}

}  // namespace

bool isLive(const ChannelSession& session, bool hasStartedAt) {
  // A pid of 0 or below would probe a process group, not a process.
  if (session.pid <= 0 || ::kill(session.pid, 0) != 0) return false;
  if (!hasStartedAt) return true;
  const auto stat = ProcessTable::read(session.pid);
  // Without /proc facts the probe alone decides.
  if (!stat) return true;
  const double started = ProcessTable::startTime(*stat, bootSeconds());
  return started <= double(session.startedAt.toMSecsSinceEpoch()) / 1000.0 + kStartSlackSeconds;
}

QList<ChannelSession> live(const QString& folder, const QString& stateFolder) {
  QList<ChannelSession> sessions;
  const QDir dir(folder);
  if (!dir.exists()) return sessions;
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
  for (const QString& name : names) {
    if (!name.endsWith(QStringLiteral(".json"))) continue;
    const QString path = folder + u'/' + name;
    const auto bytes = readRecordFile(path);
    if (!bytes) continue;
    const auto record = decodeRecord(*bytes);
    if (!record) continue;
    if (isLive(record->session, record->hasStartedAt)) {
      sessions.append(record->session);
      continue;
    }
    if (record->session.inject && isOwnInjectSocket(*record->session.inject, stateFolder))
      QFile::remove(*record->session.inject);
    QFile::remove(path);
  }
  std::stable_sort(sessions.begin(), sessions.end(),
                   [](const ChannelSession& a, const ChannelSession& b) { return a.startedAt > b.startedAt; });
  return sessions;
}

QList<ChannelSession> live() {
  return live(Paths::stateFile(QStringLiteral("sessions")), Paths::stateDirectory());
}

}  // namespace ChannelRegistry
