// The region test's reads, kept between passes: one parse of each participant's transcript tail
// per transcript stamp, and one answer per conflict path while the file's stamp and its
// participants' transcript stamps stay the same. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "groups/file_conflict.h"
#include "groups/transcript_edits.h"

class ConflictRegionCache {
 public:
  using EditsOf = std::function<const TranscriptEdits*(const QString& sessionId)>;

  // The region test over whatever gives each participant's parsed transcript.
  static bool decide(const FileConflict& conflict, const EditsOf& editsOf);

  // Starts a pass: sessions not in `liveIds` are dropped, and each transcript is checked again
  // (once) at its next use.
  void beginPass(const QSet<QString>& liveIds);
  // The session's parsed transcript, up to date for this pass; nothing when it has none.
  const TranscriptEdits* edits(const QString& sessionId);
  // The region test, answered again only when the file or a participant's transcript changed.
  bool disjoint(const FileConflict& conflict);

 private:
  struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = -1, mtimeNs = 0;
    unsigned mode = 0;
    bool operator==(const FileStamp&) const = default;
  };
  struct Answer {
    FileStamp file;
    QList<QPair<QString, TranscriptEdits::Stamp>> transcripts;
    bool disjoint = false;
  };
  static FileStamp stampOf(const QString& path);

  std::map<QString, std::unique_ptr<TranscriptEdits>> edits_;  // by session id
  QSet<QString> checkedThisPass_;
  QHash<QString, Answer> answers_;  // by conflict path
};
