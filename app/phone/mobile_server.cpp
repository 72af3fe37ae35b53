#include "phone/mobile_server.h"

#include "decisions/app_state.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "phone/mobile_decision_delivery.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_router.h"
#include "platform/net/http_server.h"
#include "usage/session_token_tailer_worker.h"
#include "worktrees/worktree_store.h"

// The routes' way into the app: every call is queued to the main thread, and answered from there.
class MobileServer::Backend : public MobileBackend {
 public:
  explicit Backend(MobileServer* server) : server_(server) {}

  void snapshot(std::function<void(std::optional<MobileFleetSnapshot>)> done) override {
    onMain([done](MobileServer* server) {
      if (!server) return done(std::nullopt);
      server->assembler_->currentSnapshot([done](MobileFleetSnapshot snapshot) { done(std::move(snapshot)); });
    });
  }
  void reportInsights(std::function<void(std::optional<MobileReportInsights>)> done) override {
    onMain([done](MobileServer* server) {
      if (!server) return done(std::nullopt);
      server->cache_->computeReportInsights([done](MobileReportInsights insights) { done(std::move(insights)); });
    });
  }
  void resolve(const QUuid& id, const MobileDecisionResolution& resolution, std::function<void(int)> done) override {
    onMain([id, resolution, done](MobileServer* server) {
      if (!server || !server->parts_.appState) return done(401);
      done(MobileDecisionDelivery::apply(resolution, *server->parts_.appState, server->parts_.policy, id));
    });
  }
  void liveBegan(quint64 generation) override {
    onMain([generation](MobileServer* server) {
      if (server) server->liveBegan(generation);
    });
  }
  void liveEnded(quint64 generation) override {
    onMain([generation](MobileServer* server) {
      if (server) server->liveEnded(generation);
    });
  }
  void lockedOut(const QByteArray& address) override {
    onMain([address](MobileServer*) {
      DebugLog::event(QStringLiteral("mobile server wrong-token limit"), {{QStringLiteral("address"), QString::fromLatin1(address)}});
    });
  }

 private:
  // Called on the network thread while the server runs: the server outlives every call made
  // before stop() joined that thread. The work runs on the main thread, with null once it is gone.
  void onMain(std::function<void(MobileServer*)> work) {
    QPointer<MobileServer> server(server_);
    QMetaObject::invokeMethod(
        server_, [server, work = std::move(work)] { work(server.data()); }, Qt::QueuedConnection);
  }
  MobileServer* server_;
};

MobileServer::MobileServer(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {
  token_ = parts_.token ? parts_.token : std::make_shared<MobilePairingToken>();
  tailer_ = new SessionTokenTailerWorker(this);
  worktrees_ = new WorktreeStore(nullptr, this);
  cache_ = new MobileUsageCache(parts_.usage, this);
  MobileSnapshotAssembler::Sources sources = parts_.sources;
  if (!sources.raceTotals) {
    QPointer<SessionTokenTailerWorker> tailer(tailer_);
    sources.raceTotals = [tailer](const QList<SessionTokenTailer::Ref>& refs, const QDateTime& now, QObject*,
                                  std::function<void(QHash<QString, SessionTokens>)> done) {
      if (tailer) tailer->totals(refs, now, std::move(done));
      else done({});
    };
  }
  assembler_ = new MobileSnapshotAssembler(std::move(sources), cache_, worktrees_, this);
  backend_ = std::make_shared<Backend>(this);
}

MobileServer::~MobileServer() { stop(); }

quint16 MobileServer::port() const { return server_ && server_->listening() ? server_->port() : parts_.port; }

std::optional<QString> MobileServer::pairingAddress() const {
  // Stopped, the address is the one the next start binds: a phone may scan it before the switch.
  std::optional<QString> ip = currentIP_;
  if (!running_) {
    const QList<LanCandidate> candidates = parts_.addresses ? parts_.addresses() : QList<LanCandidate>();
    ip = candidates.isEmpty() ? std::nullopt : std::optional<QString>(candidates.first().ip);
  }
  if (!ip) return std::nullopt;
  const std::optional<QByteArray> token = token_->current();
  if (!token) return std::nullopt;
  return QStringLiteral("http://%1:%2/?token=%3").arg(*ip).arg(port()).arg(QString::fromLatin1(*token));
}

void MobileServer::start() {
  if (server_) return;
  const QList<LanCandidate> candidates = parts_.addresses ? parts_.addresses() : QList<LanCandidate>();
  if (candidates.isEmpty()) return setLastError(localized(QStringLiteral("Mobile Server No Network")));
  if (!token_->current()) return setLastError(localized(token_->lastError()));
  if (currentIP_ != candidates.first().ip) {
    currentIP_ = candidates.first().ip;
    Q_EMIT currentIPChanged();
  }
  setLastError(std::nullopt);
  setRunning(false);
  ++generation_;
  auto router = std::make_shared<MobileRouter>(backend_, token_, generation_);
  server_ = std::make_unique<HttpServer>(MobileRouter::handlers(router));
  QString error;
  if (!server_->listen(*currentIP_, parts_.port, &error)) {
    // The failed run keeps its place: a later start() does nothing until stop().
    setLastError(error);
    DebugLog::event(QStringLiteral("mobile server run failed"),
                    {{QStringLiteral("porta"), QString::number(parts_.port)}, {QStringLiteral("erro"), error}});
    return;
  }
  // The token file could not be written: the server runs with the token kept in memory.
  if (!token_->lastError().isEmpty()) setLastError(localized(token_->lastError()));
  setRunning(true);
}

void MobileServer::stop() {
  if (server_) {
    server_->stop();
    server_.reset();
  }
  ++generation_;
  if (liveConnections_ > 0) {
    setLiveConnections(0);
    if (parts_.holdPoll) parts_.holdPoll(false);
  }
  setRunning(false);
}

void MobileServer::liveBegan(quint64 generation) {
  if (generation != generation_ || !server_) return;
  setLiveConnections(liveConnections_ + 1);
  if (liveConnections_ == 1 && parts_.holdPoll) parts_.holdPoll(true);
}

void MobileServer::liveEnded(quint64 generation) {
  // An end of a stopped run counts against that run only, which stop() already closed.
  if (generation != generation_) return;
  setLiveConnections(std::max(0, liveConnections_ - 1));
  if (liveConnections_ == 0 && parts_.holdPoll) parts_.holdPoll(false);
}

void MobileServer::setRunning(bool value) {
  if (running_ == value) return;
  running_ = value;
  Q_EMIT isRunningChanged();
}

void MobileServer::setLastError(std::optional<QString> value) {
  if (lastError_ == value) return;
  lastError_ = std::move(value);
  Q_EMIT lastErrorChanged();
}

void MobileServer::setLiveConnections(int value) {
  if (liveConnections_ == value) return;
  liveConnections_ = value;
  Q_EMIT liveConnectionsChanged();
}
