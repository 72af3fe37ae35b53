// The quota history's state and its file, ~/.ambrel/usage-quota.jsonl: read once per run, pruned
// to 120 days at that read, and one appended line per reading that differs from the last one.
// Not thread-safe: the recorder runs every call on its one worker thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "usage/quota_history_stats.h"
#include "usage/quota_sample.h"

class QuotaHistoryFile {
 public:
  static constexpr qint64 kHorizonSeconds = 10'368'000;  // 120 days

  // ~/.ambrel/usage-quota.jsonl
  static QString defaultPath();

  explicit QuotaHistoryFile(QString path = defaultPath()) : path_(std::move(path)) {}

  // Appends the reading unless it repeats the last sample in session percent, weekly percent and
  // session reset time, or holds neither percent. Dates are cut to whole seconds first, as the
  // file keeps them, so a reading read back after a restart compares equal to itself.
  void record(const QuotaSample& reading, const QDateTime& now);
  const QList<QuotaSample>& samples(const QDateTime& now);
  QuotaHistoryStats stats(const QDateTime& now);
  QList<QuotaSessionWindow> sessionWindows(int limit, const QDateTime& now);

 private:
  void load(const QDateTime& now);
  void append(QuotaSample sample);

  QString path_;
  bool loaded_ = false;
  QList<QuotaSample> samples_;
  QuotaHistoryIndex index_;
};
