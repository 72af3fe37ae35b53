#include "tendrel/tendrel_mcp_environment.h"

#include <QTimer>

TendrelMcpEnvironment& TendrelMcpEnvironment::shared() {
  static TendrelMcpEnvironment* environment = new TendrelMcpEnvironment;
  return *environment;
}

std::optional<TendrelMcpEnvironment::Snapshot> TendrelMcpEnvironment::cached(const QString& cwd) const {
  const auto it = cache_.constFind(cwd);
  if (it == cache_.cend()) return std::nullopt;
  return *it;
}

void TendrelMcpEnvironment::store(const QString& cwd, const Snapshot& snapshot) {
  cache_.insert(cwd, snapshot);
}

void TendrelMcpEnvironment::snapshot(const QString& cwd, const std::optional<QString>& claudePath,
                                     bool force, std::function<void(const Snapshot&)> done) {
  if (!force) {
    if (const auto hit = cached(cwd);
        hit && hit->loadedAt.secsTo(QDateTime::currentDateTimeUtc()) < freshForSeconds) {
      QTimer::singleShot(0, this, [done, snapshot = *hit] { if (done) done(snapshot); });
      return;
    }
  }
  const bool taking = waiting_.contains(cwd);
  waiting_[cwd].append(std::move(done));
  if (!taking) take(cwd, claudePath);
}

void TendrelMcpEnvironment::take(const QString& cwd, const std::optional<QString>& /*claudePath*/) {
  QTimer::singleShot(0, this, [this, cwd] {
    Snapshot snapshot;
    snapshot.listFailed = true;
    snapshot.loadedAt = QDateTime::currentDateTimeUtc();
    store(cwd, snapshot);
    const auto callbacks = waiting_.take(cwd);
    for (const auto& callback : callbacks)
      if (callback) callback(snapshot);
  });
}
