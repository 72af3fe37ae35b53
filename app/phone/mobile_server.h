// The phone server: a small HTTP and WebSocket server on the chosen LAN address, port 8811, that
// lets a paired phone read the system's snapshot, follow it live, answer open decisions and ask
// for the report figures (routes in mobile_router.h). Never runs at launch: the pairing window's
// switch starts and stops it. While at least one phone follows the live feed it holds the
// cockpit store's poll "mobile". Lives on the main thread; the network work runs on its own
// thread and reaches the app only by queued calls here.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "phone/local_network_address.h"
#include "phone/mobile_snapshot_assembler.h"
#include "phone/mobile_usage_cache.h"

class AppState;
class HttpServer;
class MobilePairingToken;
class Policy;
class SessionTokenTailerWorker;
class WorktreeStore;

class MobileServer : public QObject {
  Q_OBJECT
 public:
  static constexpr quint16 kPort = 8811;

  struct Parts {
    MobileSnapshotAssembler::Sources sources;  // an absent token race gets the server's own tailer
    MobileUsageCache::Inputs usage;
    QPointer<AppState> appState;
    const Policy* policy = nullptr;  // allows it blocks are refused
    std::function<void(bool hold)> holdPoll;  // the cockpit store's poll "mobile"
    LocalNetworkAddress::Lister addresses = LocalNetworkAddress::candidatas;
    quint16 port = kPort;
    std::shared_ptr<MobilePairingToken> token;  // absent: the token file
  };

  explicit MobileServer(Parts parts, QObject* parent = nullptr);
  ~MobileServer() override;

  // Binds the first LAN candidate; sets lastError when there is none, no token can be made or the
  // bind fails (a failed start blocks further starts until stop()).
  void start();
  // Closes the listener and every connection; the live count drops to 0 and the poll is released.
  void stop();

  bool isRunning() const { return running_; }
  const std::optional<QString>& lastError() const { return lastError_; }
  const std::optional<QString>& currentIP() const { return currentIP_; }
  int liveConnections() const { return liveConnections_; }
  // The bound port while running (the configured one unless it was 0).
  quint16 port() const;
  MobilePairingToken& token() { return *token_; }
  // "http://<ip>:<port>/?token=<token>": the bound address while running, else the first candidate
  // and the configured port; none without an address or a token.
  std::optional<QString> pairingAddress() const;
  MobileSnapshotAssembler& assembler() { return *assembler_; }
  MobileUsageCache& usageCache() { return *cache_; }

 Q_SIGNALS:
  void isRunningChanged();
  void lastErrorChanged();
  void currentIPChanged();
  void liveConnectionsChanged();

 private:
  class Backend;
  void setRunning(bool value);
  void setLastError(std::optional<QString> value);
  void setLiveConnections(int value);
  void liveBegan(quint64 generation);
  void liveEnded(quint64 generation);

  Parts parts_;
  std::shared_ptr<MobilePairingToken> token_;
  SessionTokenTailerWorker* tailer_ = nullptr;
  WorktreeStore* worktrees_ = nullptr;
  MobileUsageCache* cache_ = nullptr;
  MobileSnapshotAssembler* assembler_ = nullptr;
  std::shared_ptr<Backend> backend_;
  std::unique_ptr<HttpServer> server_;
  quint64 generation_ = 0;  // each start and stop opens a new one; a late end of another is ignored
  bool running_ = false;
  std::optional<QString> lastError_;
  std::optional<QString> currentIP_;
  int liveConnections_ = 0;
};
