#include "shell/updater_controller.h"

#include <QHostAddress>
#include <QSettings>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"

#ifndef AMBREL_UPDATE_FEED_HOST
#define AMBREL_UPDATE_FEED_HOST "REPLACE_FEED_HOST"
#endif
#ifndef AMBREL_UPDATE_PUBLIC_KEY
#define AMBREL_UPDATE_PUBLIC_KEY ""
#endif

UpdaterController& UpdaterController::shared() {
  static UpdaterController* instance = new UpdaterController();
  return *instance;
}

std::function<int()>& UpdaterController::workingAgents() {
  static std::function<int()> hook = [] { return 0; };
  return hook;
}

std::optional<QUrl> UpdaterController::feedAddress(const QString& host) {
  const QString trimmed = host.trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("REPLACE_"))) return std::nullopt;
  QUrl url;
  url.setHost(trimmed.section(QLatin1Char(':'), 0, 0));
  const QString port = trimmed.section(QLatin1Char(':'), 1);
  if (!port.isEmpty()) url.setPort(port.toInt());
  const QHostAddress address(url.host());
  const bool loopback = url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
  url.setScheme(loopback ? QStringLiteral("http") : QStringLiteral("https"));
  url.setPath(QStringLiteral("/appcast.xml"));
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return url;
}

std::optional<QUrl> UpdaterController::feedAddress() const {
  QSettings settings;
  return feedAddress(settings.value(QStringLiteral("updates.feedHost"),
                                    QStringLiteral(AMBREL_UPDATE_FEED_HOST)).toString());
}

UpdaterController::UpdaterController(QObject* parent) : QObject(parent) {
  QPointer<UpdaterController> self(this);
  checker_.setDelegate(FeedDelegate{
      [self]() -> std::optional<QUrl> { return self ? self->feedAddress() : std::nullopt; },
      [self](std::function<void()> install) { return self ? self->postponeIfBusy(std::move(install)) : false; }});
  QSettings settings;
  const QString key = settings.value(QStringLiteral("updates.publicKey"),
                                     QStringLiteral(AMBREL_UPDATE_PUBLIC_KEY)).toString();
  checker_.setPublicKey(QByteArray::fromBase64(key.toLatin1()));
  holdTicker_.setInterval(kHoldCheckMs);
  connect(&holdTicker_, &QTimer::timeout, this, &UpdaterController::holdTick);
  automaticTimer_.setSingleShot(false);
  connect(&automaticTimer_, &QTimer::timeout, this, [this] {
    automaticTimer_.setInterval(24 * 60 * 60 * 1000);
    checker_.checkForUpdates(false);
  });
}

void UpdaterController::startAutomaticChecks() {
  if (!feedAddress()) return;
  automaticTimer_.start(60 * 1000);
}

void UpdaterController::setHeldByAgents(int count) {
  if (heldByAgents_ == count) return;
  heldByAgents_ = count;
  Q_EMIT heldByAgentsChanged(count);
}

bool UpdaterController::postponeIfBusy(std::function<void()> install) {
  const int working = workingAgents()();
  if (working <= 0) return false;
  pendingInstall_ = std::move(install);
  setHeldByAgents(working);
  const QString text = localizedFormat(QStringLiteral("Update Held"), {QString::number(working)});
  DebugLog::event(QStringLiteral("update_held"), {{QStringLiteral("agents"), QString::number(working)}});
  if (showInfoToast) showInfoToast(text);
  holdTicker_.start();  // restarting replaces a running ticker: only one ever runs
  return true;
}

void UpdaterController::holdTick() {
  if (!pendingInstall_) {
    holdTicker_.stop();
    return;
  }
  const int working = workingAgents()();
  setHeldByAgents(working);
  if (working <= 0) installNow();
}

void UpdaterController::installNow() {
  if (!pendingInstall_) return;
  auto install = std::move(pendingInstall_);
  pendingInstall_ = nullptr;
  setHeldByAgents(0);
  holdTicker_.stop();
  install();
}
