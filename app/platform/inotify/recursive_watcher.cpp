#include "platform/inotify/recursive_watcher.h"

#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kit/debug_log.h"
#include "kit/text/native_name.h"
#include "platform/inotify/watch_budget.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t kWatchMask = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE_SELF;
constexpr uint32_t kWriteEvents = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE;
constexpr uint32_t kItemEvents = kWriteEvents | IN_DELETE | IN_MOVED_FROM;

QString joinedPath(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// `path` is `folder` or lies below it.
bool isWithin(const QString& path, const QString& folder) {
  if (path == folder) return true;
  if (folder.endsWith(u'/')) return path.startsWith(folder);
  return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

// The part of `path` below `root` ("" for the root itself).
QString belowRoot(const QString& path, const QString& root) {
  if (path.size() <= root.size()) return {};
  return path.mid(root.endsWith(u'/') ? root.size() : root.size() + 1);
}

}  // namespace

class RecursiveWatcher::Worker {
 public:
  Worker(RecursiveWatcher* owner, Options options) : owner_(owner), options_(std::move(options)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ >= 0 && wake_ >= 0) thread_ = std::thread([this] { loop(); });
  }

  ~Worker() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      wakeUp();
      thread_.join();
    }
    if (fd_ >= 0) ::close(fd_);
    if (wake_ >= 0) ::close(wake_);
  }

  int descriptor() const { return fd_; }

  void post(QStringList roots) {
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(std::move(roots));
    }
    wakeUp();
  }

 private:
  void wakeUp() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
  }

  void loop() {
    for (;;) {
      int timeout = -1;
      if (!pending_.isEmpty()) {
        const auto due = lastDelivery_ + std::chrono::milliseconds(options_.latencyMs);
        timeout = int(std::max<qint64>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(due - SteadyClock::now()).count() + 1));
      }
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(fds, 2, timeout) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        if (!applyCommands()) return;
      }
      if (fds[0].revents & POLLIN) readEvents();
      deliverIfDue();
    }
  }

  // False once the owner asked the thread to stop.
  bool applyCommands() {
    for (;;) {
      QStringList roots;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        if (commands_.empty()) return true;
        roots = std::move(commands_.front());
        commands_.pop_front();
      }
      applyRoots(roots);
      QPointer<RecursiveWatcher> owner(owner_);
      QMetaObject::invokeMethod(owner_, [owner] {
        if (owner) Q_EMIT owner->rootsApplied();
      }, Qt::QueuedConnection);
    }
  }

  // Plans the watches of every root anew, so that each keeps its share of the budget: a root's
  // folders are listed (its own folder, its git folder, then the rest breadth first), the budget
  // is shared among them, and each root watches the first folders of its list that its share
  // covers. Watches that no plan keeps go; a watch already held is kept as it is.
  void applyRoots(const QStringList& roots) {
    roots_ = roots;
    QList<QStringList> lists;
    QList<WatchBudget::Need> needs;
    QStringList planned;
    for (const QString& root : roots_) {
      if (options_.skipRoot && options_.skipRoot(root)) continue;
      int head = 0;
      lists.append(listFolders(root, head));
      needs.append({head, int(lists.last().size()) - head});
      planned.append(root);
    }
    const QList<int> shares = WatchBudget::shares(needs, options_.maxDirectories);
    QSet<QString> keep;
    for (qsizetype i = 0; i < lists.size(); ++i)
      for (qsizetype j = 0; j < std::min<qsizetype>(shares[i], lists[i].size()); ++j) keep.insert(lists[i][j]);
    const QList<int> descriptors = pathOf_.keys();
    for (int wd : descriptors)
      if (!keep.contains(pathOf_.value(wd))) dropWatch(wd);
    share_.clear();
    partial_.clear();
    // Every root's head first, then the rest: a kernel limit met on the way spares the heads.
    for (const bool heads : {true, false})
      for (qsizetype i = 0; i < lists.size(); ++i) {
        const QString& root = planned[i];
        share_.insert(root, shares[i]);
        const qsizetype from = heads ? 0 : needs[i].head;
        const qsizetype to = std::min<qsizetype>(heads ? needs[i].head : lists[i].size(), shares[i]);
        for (qsizetype j = from; j < to && !partial_.contains(root); ++j)
          if (addWatch(lists[i][j], j == 0) == Added::kernelFull) markPartial(root);
        if (!heads && WatchBudget::isPartial(needs[i], shares[i])) markPartial(root);
      }
    recount();
    tellPartialRoots();
  }

  // The folders below `root` that a watch would enter, the root first, then its git folder, then
  // the rest breadth first; `head` is set to the count of the first two parts. The list stops one
  // past the whole budget, which no root can exceed: a longer tree is told by its length.
  QStringList listFolders(const QString& root, int& head) const {
    const qsizetype most = qsizetype(options_.maxDirectories) + 1;
    QStringList order{root};
    QStringList rest;
    for (const QString& sub : subfolders(root, root)) {
      if (sub.endsWith(QLatin1String("/.git"))) order.append(sub);
      else rest.append(sub);
    }
    for (qsizetype i = 1; i < order.size() && order.size() < most; ++i) order += subfolders(order[i], root);
    if (order.size() > most) order.resize(most);
    head = int(order.size());
    for (qsizetype i = 0; i < rest.size() && order.size() < most; ++i) {
      order.append(rest[i]);
      rest += subfolders(rest[i], root);
    }
    if (order.size() > most) order.resize(most);
    return order;
  }

  QStringList subfolders(const QString& folder, const QString& root) const {
    QStringList found;
    DIR* dir = ::opendir(NativeName::encode(folder).constData());
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
      const QByteArray raw(entry->d_name);
      if (raw == "." || raw == "..") continue;
      if (typeOf(dir, entry) != DT_DIR) continue;
      const QString name = NativeName::decode(raw);
      const QString sub = joinedPath(folder, name);
      if (!skipped(name, sub, root)) found.append(sub);
    }
    ::closedir(dir);
    return found;
  }

  static unsigned char typeOf(DIR* dir, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN) return entry->d_type;
    struct stat st{};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    return S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
  }

  // Watches a directory that arrived after its parent was watched, and every directory below it,
  // within its root's share; the files met are recorded as created.
  void walk(const QString& folder, const QString& root) {
    if (partial_.contains(root)) return;
    if (pathOf_.size() >= options_.maxDirectories || countOf_.value(root) >= share_.value(root)) {
      markPartial(root);
      tellPartialRoots();
      return;
    }
    if (addWatch(folder, false) == Added::kernelFull) {
      markPartial(root);
      tellPartialRoots();
      return;
    }
    DIR* dir = ::opendir(NativeName::encode(folder).constData());
    if (!dir) return;
    QStringList below;
    while (dirent* entry = ::readdir(dir)) {
      const QByteArray raw(entry->d_name);
      if (raw == "." || raw == "..") continue;
      const unsigned char type = typeOf(dir, entry);
      const QString name = NativeName::decode(raw);
      const QString sub = joinedPath(folder, name);
      if (type == DT_DIR && !skipped(name, sub, root)) below.append(sub);
      else if (type == DT_REG) pending_.append(sub);
    }
    ::closedir(dir);
    for (const QString& sub : below) walk(sub, root);
  }

  bool skipped(const QString& name, const QString& path, const QString& root) const {
    if (options_.skipDirectory && options_.skipDirectory(name)) return true;
    return options_.skipBelowRoot && options_.skipBelowRoot(belowRoot(path, root));
  }

  // The longest root holding `path`.
  QString rootOf(const QString& path) const {
    QString best;
    for (const QString& root : roots_)
      if (isWithin(path, root) && root.size() > best.size()) best = root;
    return best;
  }

  enum class Added { yes, refused, kernelFull };

  Added addWatch(const QString& folder, bool isRoot) {
    const uint32_t events = options_.events == Events::itemChanges ? kWatchMask | IN_DELETE : kWatchMask;
    const uint32_t mask = events | (isRoot ? 0u : uint32_t(IN_ONLYDIR | IN_DONT_FOLLOW));
    const int wd = ::inotify_add_watch(fd_, NativeName::encode(folder).constData(), mask);
    if (wd < 0) return errno == ENOSPC ? Added::kernelFull : Added::refused;
    // The same directory reached under a second name keeps its first one.
    if (!pathOf_.contains(wd)) {
      pathOf_.insert(wd, folder);
      countOf_[rootOf(folder)] += 1;
      owner_->watchCount_.store(int(pathOf_.size()));
    }
    return Added::yes;
  }

  // A root left without a watch on every folder it has: said once per root and plan.
  void markPartial(const QString& root) {
    if (partial_.contains(root)) return;
    if (partial_.isEmpty()) DebugLog::event(QStringLiteral("file_activity_watch_limit"),
                                            {{QStringLiteral("roots"), QString::number(roots_.size())},
                                             {QStringLiteral("root"), root}});
    partial_.insert(root);
  }

  void tellPartialRoots() {
    QStringList partial(partial_.cbegin(), partial_.cend());
    std::sort(partial.begin(), partial.end());
    if (partial == toldPartial_) return;
    toldPartial_ = partial;
    QPointer<RecursiveWatcher> owner(owner_);
    QMetaObject::invokeMethod(owner_, [owner, partial] {
      if (!owner) return;
      owner->partialRoots_ = partial;
      Q_EMIT owner->partialRootsChanged();
    }, Qt::QueuedConnection);
  }

  void reportOverflow() {
    DebugLog::event(QStringLiteral("file_activity_overflow"), {{QStringLiteral("roots"), QString::number(roots_.size())}});
  }

  void recount() {
    countOf_.clear();
    for (const QString& folder : std::as_const(pathOf_)) countOf_[rootOf(folder)] += 1;
    owner_->watchCount_.store(int(pathOf_.size()));
  }

  void dropWatch(int wd) {
    const QString folder = pathOf_.take(wd);
    ::inotify_rm_watch(fd_, wd);
    uncount(folder);
  }

  void uncount(const QString& folder) {
    if (folder.isEmpty()) return;
    const QString root = rootOf(folder);
    auto it = countOf_.find(root);
    if (it != countOf_.end() && --*it <= 0) countOf_.erase(it);
    owner_->watchCount_.store(int(pathOf_.size()));
  }

  // Drops the watch and, for a folder that went away, every watch below it.
  void forget(int wd, bool removeFromKernel) {
    const QString folder = pathOf_.take(wd);
    if (removeFromKernel) ::inotify_rm_watch(fd_, wd);
    uncount(folder);
    if (folder.isEmpty()) return;
    forgetBelow(folder);
  }

  void forgetBelow(const QString& folder) {
    const QList<int> descriptors = pathOf_.keys();
    for (int other : descriptors)
      if (isWithin(pathOf_.value(other), folder) && pathOf_.value(other) != folder) dropWatch(other);
  }

  void forgetFolder(const QString& folder) {
    const QList<int> descriptors = pathOf_.keys();
    for (int wd : descriptors)
      if (pathOf_.value(wd) == folder) forget(wd, true);
  }

  void readEvents() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;  // EAGAIN: drained
      for (ssize_t offset = 0; offset < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        handle(*event);
        offset += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

  void handle(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      reportOverflow();
      return;
    }
    if (event.mask & IN_IGNORED) {
      if (pathOf_.contains(event.wd)) forget(event.wd, false);
      return;
    }
    const auto folderIt = pathOf_.constFind(event.wd);
    if (folderIt == pathOf_.cend()) return;
    const QString folder = *folderIt;
    if (event.mask & IN_DELETE_SELF) {
      forget(event.wd, true);
      return;
    }
    if (event.len == 0) return;
    const QString name = NativeName::decode(QByteArray(event.name));
    const QString path = joinedPath(folder, name);
    const bool items = options_.events == Events::itemChanges;
    if (event.mask & IN_ISDIR) {
      if (event.mask & IN_MOVED_FROM) {
        forgetFolder(path);
      } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        const QString root = rootOf(folder);
        if (!skipped(name, path, root)) walk(path, root);
      }
      if (items && (event.mask & kItemEvents)) pending_.append(path);
      return;
    }
    if (event.mask & (items ? kItemEvents : kWriteEvents)) pending_.append(path);
  }

  void deliverIfDue() {
    if (pending_.isEmpty()) return;
    const auto now = SteadyClock::now();
    if (now < lastDelivery_ + std::chrono::milliseconds(options_.latencyMs)) return;
    lastDelivery_ = now;
    QStringList batch;
    batch.swap(pending_);
    QPointer<RecursiveWatcher> owner(owner_);
    QMetaObject::invokeMethod(owner_, [owner, batch = std::move(batch)] {
      if (owner && owner->onBatch) owner->onBatch(batch);
    }, Qt::QueuedConnection);
  }

  RecursiveWatcher* owner_;
  const Options options_;
  int fd_ = -1;
  int wake_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::deque<QStringList> commands_;  // guarded by mutex_
  bool stopping_ = false;             // guarded by mutex_

  // Watcher thread only.
  QStringList roots_;
  QHash<int, QString> pathOf_;  // watch descriptor -> directory path
  QStringList pending_;
  SteadyClock::time_point lastDelivery_{};
  QHash<QString, int> share_;    // root -> folders it may watch
  QHash<QString, int> countOf_;  // root -> folders it watches (each folder counted for its innermost root)
  QSet<QString> partial_;        // roots with folders left unwatched
  QStringList toldPartial_;
};

RecursiveWatcher::RecursiveWatcher(Options options, QObject* parent) : QObject(parent) {
  worker_ = std::make_unique<Worker>(this, std::move(options));
}

RecursiveWatcher::~RecursiveWatcher() { worker_.reset(); }

void RecursiveWatcher::setRoots(const QStringList& roots) { worker_->post(roots); }

int RecursiveWatcher::descriptor() const { return worker_->descriptor(); }
