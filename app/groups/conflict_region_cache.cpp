#include "groups/conflict_region_cache.h"

#include <QFile>

#include <sys/stat.h>

#include "catalog/cc_transcript.h"
#include "groups/edit_extractor.h"
#include "groups/edit_regions.h"
#include "groups/safe_file.h"

namespace {

// A region as a hashable pair: equal regions of one session need one comparison.
using EditRegionKey = std::pair<qint64, qint64>;

// Within three lines of each other: the regions overlap or too few untouched lines lie between.
bool near(const EditRegion& a, const EditRegion& b) {
  return b.lastLine >= a.firstLine - 3 && a.lastLine >= b.firstLine - 3;
}

}  // namespace

bool ConflictRegionCache::decide(const FileConflict& conflict, const EditsOf& editsOf) {
  const auto content = SafeFile::readText(conflict.path);
  if (!content || content->isEmpty()) return false;
  QList<QList<EditRegion>> lists;
  // A session repeats its texts; each distinct one is placed once.
  QHash<QString, EditRegion> placed;
  for (auto it = conflict.participants.cbegin(); it != conflict.participants.cend(); ++it) {
    const TranscriptEdits* edits = editsOf(it.key());
    if (!edits) return false;
    const auto texts = edits->distinctInserted(conflict.path);
    if (!texts) return false;
    QList<EditRegion> regions;
    QSet<EditRegionKey> distinct;
    for (const QString& text : *texts) {
      auto found = placed.constFind(text);
      if (found == placed.cend()) found = placed.insert(text, EditRegions::locate({text}, *content).first());
      if (found->isUnknown()) return false;
      const EditRegionKey key{found->firstLine, found->lastLine};
      if (!distinct.contains(key)) {
        distinct.insert(key);
        regions.append(*found);
      }
    }
    lists.append(regions);
  }
  if (lists.size() < 2) return false;
  for (qsizetype i = 0; i < lists.size(); ++i)
    for (qsizetype j = i + 1; j < lists.size(); ++j) {
      if (lists[i].isEmpty() || lists[j].isEmpty()) return false;
      for (const EditRegion& a : lists[i])
        for (const EditRegion& b : lists[j])
          if (near(a, b)) return false;
    }
  return true;
}

void ConflictRegionCache::beginPass(const QSet<QString>& liveIds) {
  checkedThisPass_.clear();
  for (auto it = edits_.begin(); it != edits_.end();)
    it = liveIds.contains(it->first) ? std::next(it) : edits_.erase(it);
  answers_.removeIf([&liveIds](const QHash<QString, Answer>::iterator& it) {
    for (const auto& [sessionId, stamp] : it.value().transcripts)
      if (!liveIds.contains(sessionId)) return true;
    return false;
  });
}

const TranscriptEdits* ConflictRegionCache::edits(const QString& sessionId) {
  auto it = edits_.find(sessionId);
  if (it == edits_.end()) {
    const auto path = CCTranscript::resolvePath(std::nullopt, sessionId);
    if (!path) return nullptr;
    it = edits_.emplace(sessionId, std::make_unique<TranscriptEdits>(*path)).first;
    checkedThisPass_.remove(sessionId);
  }
  if (!checkedThisPass_.contains(sessionId)) {
    checkedThisPass_.insert(sessionId);
    it->second->update();
  }
  return it->second->stamp().size >= 0 ? it->second.get() : nullptr;
}

ConflictRegionCache::FileStamp ConflictRegionCache::stampOf(const QString& path) {
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
          qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, unsigned(st.st_mode)};
}

bool ConflictRegionCache::disjoint(const FileConflict& conflict) {
  Answer now;
  now.file = stampOf(conflict.path);
  for (auto it = conflict.participants.cbegin(); it != conflict.participants.cend(); ++it) {
    const TranscriptEdits* transcript = edits(it.key());
    now.transcripts.append({it.key(), transcript ? transcript->stamp() : TranscriptEdits::Stamp{}});
  }
  const auto cached = answers_.constFind(conflict.path);
  if (cached != answers_.cend() && cached->file == now.file && cached->transcripts == now.transcripts)
    return cached->disjoint;
  now.disjoint = decide(conflict, [this](const QString& sessionId) { return edits(sessionId); });
  answers_.insert(conflict.path, now);
  return now.disjoint;
}
