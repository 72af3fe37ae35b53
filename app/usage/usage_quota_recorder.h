// The quota history's one owner: every reading, load and computation runs on its own worker
// thread ("usage-quota"), one at a time and in order, and results come back to the caller's
// thread with a queued call. The usage store owns the app's only recorder.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include "usage/quota_history_stats.h"
#include "usage/quota_sample.h"

class QuotaHistoryFile;
class SerialWorker;

class UsageQuotaRecorder : public QObject {
  Q_OBJECT
 public:
  struct Published {
    QuotaHistoryStats stats;
    QList<QuotaSessionWindow> windows;
  };
  static constexpr int kWindowLimit = 12;

  explicit UsageQuotaRecorder(QObject* parent = nullptr);
  UsageQuotaRecorder(const QString& path, QObject* parent);
  ~UsageQuotaRecorder() override;

  // Records `reading` (its `at` is replaced by `now`), then computes the statistics and the last
  // twelve closed windows at `now`, and hands both to `done` on `receiver`'s thread.
  void recordAndPublish(const QuotaSample& reading, const QDateTime& now, QObject* receiver,
                        std::function<void(Published)> done);
  // The samples as they stand after every call queued before this one.
  void samples(const QDateTime& now, QObject* receiver, std::function<void(QList<QuotaSample>)> done);

 private:
  std::shared_ptr<QuotaHistoryFile> file_;
  std::unique_ptr<SerialWorker> worker_;
};
