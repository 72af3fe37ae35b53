#include "usage/session_token_tailer_worker.h"

SessionTokenTailerWorker::SessionTokenTailerWorker(QObject* parent)
    : QObject(parent), tailer_(std::make_shared<SessionTokenTailer>()), thread_(QStringLiteral("SessionTokenTailer")) {}

SessionTokenTailerWorker::~SessionTokenTailerWorker() = default;

void SessionTokenTailerWorker::totals(const QList<SessionTokenTailer::Ref>& refs, const QDateTime& now,
                                      std::function<void(QHash<QString, SessionTokens>)> done) {
  std::shared_ptr<SessionTokenTailer> tailer = tailer_;
  thread_.run<QHash<QString, SessionTokens>>([tailer, refs, now] { return tailer->totals(refs, now); }, this,
                                             std::move(done));
}
