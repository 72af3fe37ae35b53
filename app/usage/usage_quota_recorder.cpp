#include "usage/usage_quota_recorder.h"

#include "usage/quota_history_file.h"
#include "usage/serial_worker.h"

UsageQuotaRecorder::UsageQuotaRecorder(QObject* parent) : UsageQuotaRecorder(QString(), parent) {}

UsageQuotaRecorder::UsageQuotaRecorder(const QString& path, QObject* parent)
    : QObject(parent),
      file_(std::make_shared<QuotaHistoryFile>(path.isEmpty() ? QuotaHistoryFile::defaultPath() : path)),
      worker_(std::make_unique<SerialWorker>(QStringLiteral("usage-quota"))) {}

// The worker goes first: it waits for a running job, which may still use the file state.
UsageQuotaRecorder::~UsageQuotaRecorder() { worker_.reset(); }

void UsageQuotaRecorder::recordAndPublish(const QuotaSample& reading, const QDateTime& now, QObject* receiver,
                                          std::function<void(Published)> done) {
  worker_->run<Published>(
      [file = file_, reading, now] {
        file->record(reading, now);
        return Published{file->stats(now), file->sessionWindows(kWindowLimit, now)};
      },
      receiver, std::move(done));
}

void UsageQuotaRecorder::samples(const QDateTime& now, QObject* receiver,
                                 std::function<void(QList<QuotaSample>)> done) {
  worker_->run<QList<QuotaSample>>([file = file_, now] { return file->samples(now); }, receiver, std::move(done));
}
