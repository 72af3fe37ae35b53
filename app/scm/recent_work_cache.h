// The recent work of agent sessions, one reading per session kept with its transcript's size and
// modification time: asking again checks the file on the git pool and reads it only when it
// changed, so a list that asks for every row on every evaluation reads a transcript once.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

#include "groups/edit_extractor.h"

class RecentWorkCache : public QObject {
  Q_OBJECT
 public:
  explicit RecentWorkCache(QObject* parent = nullptr);

  // The kept reading (none until the first one arrived); starts a check of the transcript
  // unless one runs for the session.
  const EditExtractor::RecentWork* work(const QString& sessionId);
  // Transcript readings done so far (a check that found the file unchanged reads nothing).
  int reads() const { return reads_; }

 Q_SIGNALS:
  void workChanged(const QString& sessionId);

 private:
  struct Stamp {
    std::optional<QString> path;
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Stamp&) const = default;
  };
  struct Kept {
    Stamp stamp;
    EditExtractor::RecentWork work;
  };
  struct Check {
    Stamp stamp;
    std::optional<EditExtractor::RecentWork> work;  // none: unchanged, nothing read
  };
  static Stamp stampOf(const QString& sessionId);
  void startCheck(const QString& sessionId);

  QHash<QString, Kept> kept_;
  QSet<QString> checking_;
  int reads_ = 0;
};
