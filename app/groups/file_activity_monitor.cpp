#include "groups/file_activity_monitor.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <vector>

#include "groups/file_noise.h"
#include "kit/debug_log.h"
#include "platform/inotify/recursive_watcher.h"

FileActivityMonitor::FileActivityMonitor(std::function<QDateTime()> now, int maxDirectories, QObject* parent)
    : QObject(parent), now_(std::move(now)), maxDirectories_(maxDirectories) {}

FileActivityMonitor::~FileActivityMonitor() = default;

void FileActivityMonitor::watch(const QStringList& roots) {
  QStringList wanted;
  for (const QString& root : roots)
    if (!root.isEmpty()) wanted.append(root);
  wanted = QStringList(QSet<QString>(wanted.cbegin(), wanted.cend()).values());
  std::sort(wanted.begin(), wanted.end());
  if (wanted == roots_) return;
  roots_ = wanted;
  if (roots_.isEmpty()) {
    watcher_.reset();
    return;
  }
  if (!watcher_) {
    RecursiveWatcher::Options options;
    options.maxDirectories = maxDirectories_;
    options.skipDirectory = [](const QString& name) { return FileNoise::directories().contains(name); };
    // "/" and the home folder would be walked without end; their sessions still take part
    // through their transcripts.
    const QString home = QDir::homePath();
    options.skipRoot = [home](const QString& root) {
      return QDir::cleanPath(root) == u"/" || QDir::cleanPath(root) == QDir::cleanPath(home);
    };
    watcher_ = std::make_unique<RecursiveWatcher>(std::move(options));
    if (watcher_->descriptor() < 0) {
      DebugLog::event(QStringLiteral("file_activity_stream_failed"),
                      {{QStringLiteral("roots"), QString::number(roots_.size())}});
      watcher_.reset();
      return;
    }
    watcher_->onBatch = [this](const QStringList& paths) { record(paths); };
    connect(watcher_.get(), &RecursiveWatcher::rootsApplied, this, &FileActivityMonitor::rootsApplied);
  }
  watcher_->setRoots(roots_);
  DebugLog::event(QStringLiteral("file_activity_watching"), {{QStringLiteral("raizes"), QString::number(roots_.size())}});
}

QHash<QString, QDateTime> FileActivityMonitor::recent(const QDateTime& now) const {
  const qint64 cutoff = now.toMSecsSinceEpoch() - kWindowSeconds * 1000;
  QHash<QString, QDateTime> out;
  for (auto it = touches_.cbegin(); it != touches_.cend(); ++it)
    if (it.value() >= cutoff) out.insert(it.key(), QDateTime::fromMSecsSinceEpoch(it.value(), Qt::UTC));
  return out;
}

int FileActivityMonitor::recentCount(const QDateTime& now) const {
  const qint64 cutoff = now.toMSecsSinceEpoch() - kWindowSeconds * 1000;
  return int(std::count_if(touches_.cbegin(), touches_.cend(), [cutoff](qint64 at) { return at >= cutoff; }));
}

void FileActivityMonitor::record(const QStringList& paths) {
  const qint64 nowMs = (now_ ? now_() : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
  for (const QString& path : paths)
    if (!FileNoise::isNoise(path)) touches_.insert(path, nowMs);
  prune(nowMs);
  Q_EMIT recorded(paths);
}

void FileActivityMonitor::prune(qint64 nowMs) {
  const qint64 cutoff = nowMs - kWindowSeconds * 1000;
  touches_.removeIf([cutoff](const QHash<QString, qint64>::iterator& it) { return it.value() < cutoff; });
  if (touches_.size() <= kMaxTouches) return;
  std::vector<std::pair<QString, qint64>> entries;
  entries.reserve(size_t(touches_.size()));
  for (auto it = touches_.cbegin(); it != touches_.cend(); ++it) entries.emplace_back(it.key(), it.value());
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  entries.resize(kMaxTouches);
  touches_.clear();
  for (auto& [path, at] : entries) touches_.insert(path, at);
}
