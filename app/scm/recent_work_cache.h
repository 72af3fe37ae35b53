// The recent work of agent sessions, one reading per session kept with its transcript's size and
// modification time: asking again checks the file on the git pool and reads it only when it
// changed, so a list that asks for every row on every evaluation reads a transcript once.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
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
  // Hands `done` the session's current reading: at once (true) while the kept one's transcript
  // still has its size and time, else once a check on the git pool answered (false), unless
  // `context` is gone by then. The transcript is never read on the calling thread.
  bool whenCurrent(const QString& sessionId, QObject* context,
                   std::function<void(const EditExtractor::RecentWork&)> done);
  // Transcript readings done on the main thread: none, ever (a check for tests).
  int mainThreadReads() const;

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

  struct Waiter {
    QPointer<QObject> context;
    std::function<void(const EditExtractor::RecentWork&)> done;
  };
  void answerWaiters(const QString& sessionId);

  QHash<QString, Kept> kept_;
  QHash<QString, QList<Waiter>> waiters_;
  QSet<QString> checking_;
  int reads_ = 0;
};
