#include "tendrel/tendrel_mcp_environment.h"

#include <QTimer>
#include <memory>

#include "tendrel/tendrel_cli_run.h"
#include "tendrel/tendrel_connector_catalog.h"
#include "tendrel/tendrel_mcp_spawn.h"
#include "worktrees/git_tool_runner.h"

// The two halves of one snapshot run: the listing (on the pool) and the catalogue (on the main
// thread); whichever comes in last completes the snapshot.
struct TendrelMcpEnvironment::Run {
  std::optional<TendrelPreflightAudit::CliRun> listing;
  std::optional<QMap<QString, QString>> catalogue;
  QMap<QString, QString> cache;
};

TendrelMcpEnvironment& TendrelMcpEnvironment::shared() {
  static TendrelMcpEnvironment* environment = new TendrelMcpEnvironment;
  return *environment;
}

TendrelMcpEnvironment::TendrelMcpEnvironment(QObject* parent)
    : QObject(parent), now_([] { return QDateTime::currentDateTimeUtc(); }) {}

std::optional<TendrelMcpEnvironment::Snapshot> TendrelMcpEnvironment::cached(const QString& cwd) const {
  const auto it = cache_.constFind(cwd);
  if (it == cache_.cend()) return std::nullopt;
  return *it;
}

std::optional<TendrelMcpEnvironment::Snapshot> TendrelMcpEnvironment::fresh(const QString& cwd) const {
  const auto hit = cached(cwd);
  if (!hit || hit->loadedAt.msecsTo(now_()) >= freshForSeconds * 1000) return std::nullopt;
  return hit;
}

void TendrelMcpEnvironment::store(const QString& cwd, const Snapshot& snapshot) { cache_.insert(cwd, snapshot); }

void TendrelMcpEnvironment::snapshot(const QString& cwd, const std::optional<QString>& claudePath, bool force,
                                     std::function<void(const Snapshot&)> done) {
  if (!force) {
    if (const auto hit = fresh(cwd)) {
      QTimer::singleShot(0, this, [done, snapshot = *hit] { if (done) done(snapshot); });
      return;
    }
  }
  const bool taking = waiting_.contains(cwd);
  waiting_[cwd].append(std::move(done));
  if (!taking) take(cwd, claudePath);
}

void TendrelMcpEnvironment::take(const QString& cwd, const std::optional<QString>& claudePath) {
  auto run = std::make_shared<Run>();
  const auto completeIfBoth = [this, cwd, run] {
    if (!run->listing || !run->catalogue) return;
    Snapshot snapshot;
    snapshot.listOutput = run->listing->out;
    snapshot.listFailed = run->listing->status != 0 && run->listing->out.isEmpty();
    snapshot.connectorIds = run->cache;
    for (auto it = run->catalogue->begin(); it != run->catalogue->end(); ++it)
      snapshot.connectorIds.insert(it.key(), it.value());
    finish(cwd, snapshot);
  };
  GitWorktrees::offload(
      this,
      [cwd, claudePath] {
        Run half;
        half.cache = TendrelMcpSpawn::loadConnectorIdCache(TendrelMcpSpawn::needsAuthCachePath());
        if (claudePath)
          half.listing = TendrelPreflightAudit::runClaude(*claudePath, cwd, {QStringLiteral("mcp"), QStringLiteral("list")},
                                                          std::nullopt, listTimeout);
        return half;
      },
      [run, completeIfBoth](Run half) {
        run->cache = half.cache;
        run->listing = half.listing.value_or(TendrelPreflightAudit::CliRun{});
        completeIfBoth();
      });
  TendrelConnectorCatalog::fetch(this, [run, completeIfBoth](const QMap<QString, QString>& catalogue) {
    run->catalogue = catalogue;
    completeIfBoth();
  });
}

void TendrelMcpEnvironment::finish(const QString& cwd, Snapshot snapshot) {
  snapshot.loadedAt = now_();
  store(cwd, snapshot);
  const auto callbacks = waiting_.take(cwd);
  for (const auto& callback : callbacks)
    if (callback) callback(snapshot);
}
