// The Edit, MultiEdit and Write uses of the last 4 MiB of one transcript, parsed once and brought
// up to date by reading only what was appended. A cut inside the first line drops that line; a
// line that is not UTF-8 or not a JSON object is skipped alone. Not thread-safe; blocking.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "groups/edit_extractor.h"

class TranscriptEdits {
 public:
  struct Use {
    qint64 offset = 0;           // where its line starts in the file
    std::optional<qint64> atMs;  // the record's timestamp
    bool write = false;          // a Write: the file was written whole
    QString file;
    QList<EditExtractor::Change> changes;  // the top-level replacement first, then each of "edits"
    QStringList inserted;                  // every "new_string", in the same order
  };

  // Identifies one state of the file: same stamp, same uses.
  struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };

  // `windowBytes`: how much of the file's end is read (smaller only for fuzzing).
  explicit TranscriptEdits(QString path, qint64 windowBytes = EditExtractor::kTailBytes)
      : path_(std::move(path)), windowBytes_(windowBytes) {}

  // Reads the file if its stamp changed: only the appended bytes when it grew in place, else the
  // whole tail. False (and no uses) when it cannot be read.
  bool update();

  // The uses of the current window, in file order.
  template <typename Visit>
  void forEachUse(Visit&& visit) const {
    for (const Use& use : committed_) visit(use);
    for (const Use& use : unterminated_) visit(use);
  }
  // The distinct texts inserted into `filePath` by the uses of the window, in no order; nothing
  // when the file was written whole or nothing was inserted. Kept as uses come and go, so a
  // pass asks it without walking every use.
  std::optional<QStringList> distinctInserted(const QString& filePath) const;
  const QString& path() const { return path_; }
  const Stamp& stamp() const { return stamp_; }
  // Bytes read by the last update (benchmarks, tests).
  qint64 lastReadBytes() const { return lastReadBytes_; }

  // The uses of one line's JSON record, appended to `into` (fuzzing reaches the parser here).
  static void parseLine(QByteArrayView line, qint64 offset, QList<Use>& into);

 private:
  void clear();
  // Counts a committed use in (+1) or out (-1) of the per-file totals.
  void tally(const Use& use, int sign);
  bool readFrom(int fd, qint64 from, qint64 size, bool dropFirstPiece);
  QByteArray bytesBefore(int fd, qint64 end) const;

  QString path_;
  qint64 windowBytes_;
  Stamp stamp_;
  QList<Use> committed_;      // lines ended by a line feed
  QList<Use> unterminated_;   // the last line when no line feed ends it yet
  struct FileTotals {
    int writes = 0;
    QHash<QString, int> texts;  // inserted text -> uses that inserted it
  };
  QHash<QString, FileTotals> totals_;  // of committed_, by file
  qint64 parsedEnd_ = 0;      // just past the last line feed parsed
  QByteArray endBytes_;       // the bytes before parsedEnd_: a file rewritten in place differs there
  qint64 lastReadBytes_ = 0;
};
