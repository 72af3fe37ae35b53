#include "groups/conflict_detector.h"

#include <QMap>
#include <limits>
#include <map>
#include <algorithm>

#include "catalog/cc_transcript.h"
#include "groups/conflict_region_cache.h"
#include "groups/file_activity_monitor.h"

namespace {

struct PathRecord {
  QMap<QString, FileConflict::Evidence> parts;
  QDateTime last = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, Qt::UTC);
};

// A session in `cwd` owns `path` when the path lies below it (plain, case-sensitive prefix).
bool owns(const QString& cwd, const QString& path) {
  return cwd.endsWith(u'/') ? path.startsWith(cwd) : path.size() > cwd.size() && path.startsWith(cwd) &&
                                                          path.at(cwd.size()) == u'/';
}

}  // namespace

ConflictDetector::ConflictDetector() : ConflictDetector(Options{}) {}

ConflictDetector::ConflictDetector(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      monitor_(std::make_unique<FileActivityMonitor>(options_.now, options_.maxWatchedDirectories)),
      regions_(std::make_unique<ConflictRegionCache>()),
      announced_(options_.announcedFile.value_or(AnnouncedMemory::defaultFile())) {
  announced_.load(now());
}

ConflictDetector::~ConflictDetector() {
  if (contractThread_.joinable()) contractThread_.join();
}

ConflictDetector& ConflictDetector::shared() {
  static ConflictDetector* instance = new ConflictDetector;  // lives as long as the process
  return *instance;
}

QDateTime ConflictDetector::now() const { return options_.now ? options_.now() : QDateTime::currentDateTimeUtc(); }

QList<FileConflict> ConflictDetector::candidates(const QList<LiveSession>& live,
                                                 const QList<SessionSummary>& summaries,
                                                 QList<LiveSession>& ativas) {
  // Only absolute paths are evidence: two projects' relative "README.md" are different files.
  QHash<QString, QSet<QString>> filesBySession;
  QHash<QString, QDateTime> lastActivity;
  for (const SessionSummary& summary : summaries) {
    QSet<QString>& files = filesBySession[summary.sessionId];
    for (auto it = summary.filesTouched.cbegin(); it != summary.filesTouched.cend(); ++it)
      if (it.key().startsWith(u'/')) files.insert(it.key());
    auto last = lastActivity.find(summary.sessionId);
    if (last == lastActivity.end()) lastActivity.insert(summary.sessionId, summary.lastAt);
    else if (summary.lastAt > *last) *last = summary.lastAt;
  }
  QList<const LiveSession*> withFolder;
  for (const LiveSession& session : live)
    if (!session.cwd.isEmpty()) withFolder.append(&session);
  const QDateTime cutoff = now().addSecs(-kActiveSeconds);
  for (const LiveSession* session : withFolder) {
    const auto last = lastActivity.constFind(session->sessionId);
    if (last != lastActivity.cend() && last->isValid() && *last >= cutoff) ativas.append(*session);
  }

  QHash<QString, PathRecord> records;
  for (const LiveSession& session : ativas) {
    const QDateTime last = lastActivity.value(session.sessionId);
    for (const QString& path : filesBySession.value(session.sessionId)) {
      PathRecord& record = records[path];
      record.parts.insert(session.sessionId, FileConflict::Evidence::transcript);
      record.last = std::max(record.last, last);
    }
  }
  // The monitor's writes of the window, read in place: there can be 4000 of them every pass.
  const qint64 writeCutoff = now().toMSecsSinceEpoch() - FileActivityMonitor::kWindowSeconds * 1000;
  const QHash<QString, qint64>& touches = monitor_->touches();
  // Who owns a path depends only on the folders, which rarely change between passes.
  QStringList folders;
  for (const LiveSession* session : withFolder) folders.append(session->cwd);
  if (folders != ownerFolders_) {
    ownerFolders_ = folders;
    ownersOf_.clear();
  }
  for (auto write = touches.cbegin(); write != touches.cend(); ++write) {
    if (write.value() < writeCutoff) continue;
    auto cached = ownersOf_.find(write.key());
    if (cached == ownersOf_.end()) {
      QList<int> found;
      for (qsizetype i = 0; i < withFolder.size(); ++i)
        if (owns(withFolder[i]->cwd, write.key())) found.append(int(i));
      cached = ownersOf_.insert(write.key(), found);
    }
    for (const int index : *cached) {
      const LiveSession* owner = withFolder[index];
      std::optional<FileConflict::Evidence> evidence;
      if (filesBySession.value(owner->sessionId).contains(write.key())) evidence = FileConflict::Evidence::transcript;
      else if (cached->size() == 1) evidence = FileConflict::Evidence::soleOwner;
      if (!evidence) continue;
      PathRecord& record = records[write.key()];
      record.parts.insert(owner->sessionId, *evidence);
      record.last = std::max(record.last, QDateTime::fromMSecsSinceEpoch(write.value(), Qt::UTC));
    }
  }
  ownersOf_.removeIf([&touches](const QHash<QString, QList<int>>::iterator& it) { return !touches.contains(it.key()); });
  QList<FileConflict> found;
  for (auto it = records.cbegin(); it != records.cend(); ++it)
    if (it->parts.size() >= 2) found.append(FileConflict{it.key(), it->parts, it->last});
  std::stable_sort(found.begin(), found.end(),
                   [](const FileConflict& a, const FileConflict& b) { return a.lastWrite > b.lastWrite; });
  return found;
}

void ConflictDetector::refresh(const QList<LiveSession>& live, const QList<SessionSummary>& summaries) {
  QStringList roots;
  QSet<QString> liveIds;
  for (const LiveSession& session : live) {
    if (!session.cwd.isEmpty()) roots.append(session.cwd);
    liveIds.insert(session.sessionId);
  }
  monitor_->watch(roots);
  regions_->beginPass(liveIds);

  QList<LiveSession> ativas;
  const QList<FileConflict> found = candidates(live, summaries, ativas);
  const int writes = monitor_->recentCount(now());
  if (writes != observedWrites_) observedWrites_ = writes;
  if (monitor_->roots().size() != watchedRoots_) watchedRoots_ = int(monitor_->roots().size());

  QList<FileConflict> published;
  for (const FileConflict& candidate : found)
    if (!regions_->disjoint(candidate)) published.append(candidate);
  conflicts_ = published;
  const int suppressed = int(found.size() - published.size());
  if (suppressed != suppressedByRegion_) suppressedByRegion_ = suppressed;

  announced_.prune(now());
  announced_.save();
  announce(live);
  agendarContratos(live, ativas);
  Q_EMIT refreshed();
}

bool ConflictDetector::regionsAreDisjoint(const FileConflict& conflict) {
  std::map<QString, std::optional<TranscriptEdits>> read;
  return ConflictRegionCache::decide(conflict, [&read](const QString& sessionId) -> const TranscriptEdits* {
    auto it = read.find(sessionId);
    if (it == read.end()) {
      std::optional<TranscriptEdits> edits;
      if (const auto path = CCTranscript::resolvePath(std::nullopt, sessionId)) {
        edits.emplace(*path);
        if (!edits->update()) edits.reset();
      }
      it = read.emplace(sessionId, std::move(edits)).first;
    }
    return it->second ? &*it->second : nullptr;
  });
}
