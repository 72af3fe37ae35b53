#include "bridge/channel_registry.h"

#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <dirent.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <simdjson.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "groups/safe_file.h"
#include "kit/file_stamp.h"
#include "kit/paths.h"
#include "kit/process/process_table.h"

namespace ChannelRegistry {
namespace {

// A record is a few hundred bytes; anything far larger is not one.
constexpr qint64 kRecordLimit = 64 * 1024;

// The three record fields by type; simdjson has checked the whole record is valid UTF-8 JSON.
std::optional<qint64> integerField(const simdjson::dom::object& object, const char* key) {
  double number = 0;
  if (object[key].get_double().get(number) != simdjson::SUCCESS) return std::nullopt;
  if (number != std::trunc(number) || std::abs(number) > 9.0e15) return std::nullopt;
  return qint64(number);
}

std::optional<QString> textField(const simdjson::dom::object& object, const char* key) {
  std::string_view text;
  if (object[key].get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString recordFolderName(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path.mid(path.lastIndexOf(u'/') + 1);
}

struct Record {
  ChannelSession session;
  bool hasStartedAt = false;
};

// One parser serves every record of a folder read, reusing its buffers.
std::optional<Record> decodeRecord(simdjson::dom::parser& parser, const QByteArray& bytes) {
  simdjson::dom::object o;
  if (parser.parse(bytes.constData(), size_t(bytes.size())).get_object().get(o) != simdjson::SUCCESS)
    return std::nullopt;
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
  double started = 0;
  record.hasStartedAt = o["startedAt"].get_double().get(started) == simdjson::SUCCESS;
  const double seconds = record.hasStartedAt ? std::clamp(started, -1.0e11, 1.0e11) : 0.0;
  static const QTimeZone utc = QTimeZone::utc();
  s.startedAt = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), utc);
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
  simdjson::dom::parser parser;
  if (auto record = decodeRecord(parser, bytes)) return record->session;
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

// A descriptor of one process (pidfd): it keeps naming that process after its pid is reused, and
// polls readable once it has exited.
class ProcessHandle {
 public:
  explicit ProcessHandle(std::int32_t pid) : fd_(pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1) {}
  ProcessHandle(ProcessHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ProcessHandle& operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle() { reset(); }

  bool valid() const { return fd_ >= 0; }
  bool running() const {
    if (fd_ < 0) return false;
    pollfd probe{fd_, POLLIN, 0};
    return ::poll(&probe, 1, 0) == 0;
  }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// A live record as last read, with its writer held.
struct CachedRecord {
  FileStamp stamp;
  ChannelSession session;
  ProcessHandle writer;
};

using FolderCache = std::unordered_map<std::string, CachedRecord>;

std::mutex& cacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<QString, FolderCache>& cachedFolders() {
  static std::map<QString, FolderCache> folders;
  return folders;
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
  // readdir and one stat per entry: a record whose file and writer are unchanged since the last
  // call is taken from the cache; only the others are read and decoded.
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return sessions;
  const std::lock_guard lock(cacheMutex());
  FolderCache& cache = cachedFolders()[folder];
  std::unordered_set<std::string> seen;
  simdjson::dom::parser parser;
  const std::int64_t now = FileStamp::nowNs();
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArrayView native(entry->d_name);
    if (!native.endsWith(".json") || entry->d_type == DT_DIR) continue;
    const std::string name(entry->d_name);
    struct stat info {};
    const bool regular = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
    if (const auto hit = cache.find(name); hit != cache.end()) {
      if (regular && hit->second.stamp == FileStamp::of(info) && hit->second.writer.running()) {
        sessions.append(hit->second.session);
        seen.insert(name);
        continue;
      }
      cache.erase(hit);
    }
    const QString path = folder + u'/' + QFile::decodeName(entry->d_name);
    const auto bytes = readRecordFile(path);
    if (!bytes) continue;
    const auto record = decodeRecord(parser, *bytes);
    if (!record) continue;
    // The writer is pinned before it is checked, so a pid reused after the check is never it.
    ProcessHandle writer(record->session.pid);
    if (isLive(record->session, record->hasStartedAt)) {
      sessions.append(record->session);
      seen.insert(name);
      if (const FileStamp stamp = FileStamp::of(info); regular && writer.valid() && stamp.settled(now))
        cache.emplace(name, CachedRecord{stamp, record->session, std::move(writer)});
      continue;
    }
    if (record->session.inject && isOwnInjectSocket(*record->session.inject, stateFolder))
      QFile::remove(*record->session.inject);
    QFile::remove(path);
  }
  ::closedir(dir);
  std::erase_if(cache, [&seen](const auto& item) { return !seen.contains(item.first); });
  std::stable_sort(sessions.begin(), sessions.end(),
                   [](const ChannelSession& a, const ChannelSession& b) { return a.startedAt > b.startedAt; });
  return sessions;
}

QList<ChannelSession> live() {
  return live(Paths::stateFile(QStringLiteral("sessions")), Paths::stateDirectory());
}

}  // namespace ChannelRegistry
