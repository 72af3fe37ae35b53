#include "bridge/channel_client.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "bridge/agent_targets.h"
#include "bridge/channel_registry.h"
#include "bridge/inject_connection.h"
#include "kit/background_call.h"
#include "kit/bounded_file.h"
#include "kit/paths.h"

namespace {

QNetworkAccessManager& pushNetwork() {
  // The token must never leave the machine: no proxy, whatever the environment says.
  static QNetworkAccessManager* network = [] {
    auto* manager = new QNetworkAccessManager(qApp);
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
  }();
  return *network;
}

void reportLater(const ChannelClient::ResultCallback& onResult, bool ok) {
  if (!onResult) return;
  QTimer::singleShot(0, qApp, [onResult, ok] { onResult(ok); });
}

// The installed hooks; empty ones answer with the defaults.
ChannelClient::CockpitTargets installedCockpitTargets;
ChannelClient::CockpitType installedCockpitType;
ChannelClient::ChannelSessions installedChannelSessions;

}  // namespace

void ChannelClient::setCockpitSeams(CockpitTargets targets, CockpitType type) {
  installedCockpitTargets = std::move(targets);
  installedCockpitType = std::move(type);
}

void ChannelClient::setChannelSessions(ChannelSessions sessions) { installedChannelSessions = std::move(sessions); }

QList<AgentTarget> ChannelClient::cockpitTargets() {
  return installedCockpitTargets ? installedCockpitTargets() : QList<AgentTarget>{};
}

bool ChannelClient::cockpitType(const QUuid& card, const QString& text) {
  return installedCockpitType && installedCockpitType(card, text);
}

QList<ChannelSession> ChannelClient::channelSessions() {
  return installedChannelSessions ? installedChannelSessions() : ChannelRegistry::live();
}

std::optional<AgentTarget> ChannelClient::target() {
  const QList<AgentTarget> targets = AgentTargets::build(cockpitTargets(), channelSessions());
  const QVariant pinned = QSettings().value(kPinnedCwd);
  const std::optional<QString> pinnedCwd =
      pinned.isValid() && !pinned.isNull() ? std::optional<QString>(pinned.toString()) : std::nullopt;
  return AgentTargets::pick(targets, pinnedCwd, focusedCwd);
}

std::optional<QString> ChannelClient::currentToken() {
  const std::optional<QByteArray> bytes = BoundedFile::read(Paths::stateFile(QStringLiteral("channel.token")), 4096);
  if (!bytes) return std::nullopt;
  const QString token = QString::fromUtf8(*bytes).trimmed();
  if (token.isEmpty()) return std::nullopt;
  return token;
}

void ChannelClient::push(const QString& text, const AgentTarget& target, ResultCallback onResult) {
  if (const ChannelSession* session = target.route.channelSession()) {
    push(text, session->port, session->token, std::move(onResult));
    return;
  }
  const QUuid card = *target.route.cockpitCard();
  const bool typed = cockpitType(card, text);
  if (onResult) onResult(typed);
  if (!typed) return;
  QTimer::singleShot(kConfirmDelayMs, qApp, [card] { cockpitType(card, QStringLiteral("\r")); });
}

void ChannelClient::push(const QString& text, qint64 port, const std::optional<QString>& token,
                         ResultCallback onResult) {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPath(QStringLiteral("/push"));
  if (port < 1 || port > 65535 || !token) {
    reportLater(onResult, false);
    return;
  }
  url.setPort(static_cast<int>(port));
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=utf-8"));
  request.setRawHeader("X-ZB-Token", token->toUtf8());
  request.setTransferTimeout(kPushTimeoutMs);
  QNetworkReply* reply = pushNetwork().post(request, text.toUtf8());
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, onResult = std::move(onResult)] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    reply->deleteLater();
    if (onResult) onResult(ok);
  });
}

bool ChannelClient::injectKeys(const QString& text, const AgentTarget& target, bool confirm, bool enter) {
  if (const ChannelSession* session = target.route.channelSession())
    return session->inject && injectKeys(text, *session->inject, confirm, enter);
  const QUuid card = *target.route.cockpitCard();
  if (!cockpitType(card, enter ? text + u'\r' : text)) return false;
  if (confirm) QTimer::singleShot(kConfirmDelayMs, qApp, [card] { cockpitType(card, QStringLiteral("\r")); });
  return true;
}

bool ChannelClient::injectKeys(const QString& text, const QString& socketPath, bool confirm, bool enter) {
  QByteArray bytes = text.toUtf8();
  if (enter) bytes.append('\r');
  const auto serve = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  const bool onMain = QThread::currentThread() == qApp->thread();
  if (!InjectConnection::send(socketPath, bytes, InjectConnection::kDeadlineMs, onMain ? serve : std::function<void()>{}))
    return false;
  if (confirm)
    QTimer::singleShot(kConfirmDelayMs, qApp, [socketPath] {
      BackgroundCall::run<bool>(
          qApp, [socketPath] { return InjectConnection::send(socketPath, QByteArrayLiteral("\r")); }, [](bool) {});
    });
  return true;
}
