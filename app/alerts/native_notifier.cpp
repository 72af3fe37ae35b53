#include "alerts/native_notifier.h"

#include <QPointer>
#include <QUuid>
#include <algorithm>

#include "platform/dbus/desktop_notifications.h"
#include "alerts/notification_text.h"
#include "vault/env_redactor.h"

NativeNotifier& NativeNotifier::shared() {
  static NativeNotifier* notifier = new NativeNotifier();
  return *notifier;
}

NativeNotifier::NativeNotifier(QObject* parent) : QObject(parent) {}

NativeNotifier::~NativeNotifier() = default;

void NativeNotifier::useBus(const QDBusConnection& bus) {
  idsByServerId_.clear();
  serverIdOrder_.clear();
  server_ = std::make_unique<DesktopNotifications>(bus);
  connect(server_.get(), &DesktopNotifications::actionInvoked, this,
          [this](uint serverId, const QString&) { onActionInvoked(serverId); });
  connect(server_.get(), &DesktopNotifications::notificationClosed, this, &NativeNotifier::onClosed);
  // A new server numbers its notifications afresh: the ids of the old one would name others'.
  connect(server_.get(), &DesktopNotifications::ownerChanged, this, [this] {
    idsByServerId_.clear();
    serverIdOrder_.clear();
  });
}

std::optional<QString> NativeNotifier::preview(const QString& text, int cap) { return NotificationText::preview(text, cap); }

QStringList NativeNotifier::pendingTapIds() const {
  QStringList ids;
  for (const auto& entry : pendingTaps_) ids << entry.first;
  return ids;
}

std::optional<uint> NativeNotifier::serverId(const QString& id) const {
  for (auto it = idsByServerId_.cbegin(); it != idsByServerId_.cend(); ++it)
    if (it.value() == id) return it.key();
  return std::nullopt;
}

void NativeNotifier::send(const QString& title, const QString& body, std::function<void()> onTap) {
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  lastPostedId_ = id;
  if (onTap) storeTap(id, std::move(onTap));
  if (!server_ || !server_->isConnected()) {
    dropTap(id);
    return;
  }
  // Servers keep notifications in their history: a secret is masked in the title as well.
  post(id, EnvRedactor::redact(title), EnvRedactor::redact(body));
}

void NativeNotifier::post(const QString& id, const QString& title, const QString& body) {
  QPointer<NativeNotifier> self(this);
  QPointer<DesktopNotifications> server(server_.get());
  server_->capabilities([self, server, id, title, body](const QStringList& capabilities) {
    if (!self || !server) return;
    DesktopNotifications::Request request;
    request.appName = QStringLiteral("Ambrel");
    request.summary = title;
    // Bodies are previews of agent output: a markup server must show them as they are.
    request.body = capabilities.contains(QStringLiteral("body-markup")) ? NotificationText::escapeMarkup(body) : body;
    request.actions = {QStringLiteral("default"), QString()};
    request.hints = {{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    server->notify(request, [self, id](std::optional<uint> serverId) {
      if (!self) return;
      if (serverId)
        self->remember(*serverId, id);
      else
        self->dropTap(id);
    });
  });
}

void NativeNotifier::storeTap(const QString& id, std::function<void()> onTap) {
  if (pendingTaps_.size() >= kMaxPendingTaps) pendingTaps_.removeFirst();
  pendingTaps_.append({id, std::move(onTap)});
}

void NativeNotifier::dropTap(const QString& id) {
  pendingTaps_.removeIf([&](const auto& entry) { return entry.first == id; });
}

void NativeNotifier::remember(uint serverId, const QString& id) {
  if (!idsByServerId_.contains(serverId)) serverIdOrder_.append(serverId);
  idsByServerId_.insert(serverId, id);
  while (serverIdOrder_.size() > kMaxKnownIds) idsByServerId_.remove(serverIdOrder_.takeFirst());
}

void NativeNotifier::onActionInvoked(uint serverId) {
  const auto it = idsByServerId_.constFind(serverId);
  if (it != idsByServerId_.constEnd()) runTap(*it);
}

void NativeNotifier::onClosed(uint serverId, uint reason) {
  // Only the user's dismissal ends the action: an expired notification may still be clicked in the
  // server's history.
  if (reason != static_cast<uint>(DesktopNotifications::CloseReason::dismissed)) return;
  const auto it = idsByServerId_.constFind(serverId);
  if (it != idsByServerId_.constEnd()) dropTap(*it);
}

void NativeNotifier::runTap(const QString& id) {
  if (activate) activate();
  const auto it = std::find_if(pendingTaps_.begin(), pendingTaps_.end(), [&](const auto& entry) { return entry.first == id; });
  if (it == pendingTaps_.end()) return;
  const std::function<void()> action = std::move(it->second);
  pendingTaps_.erase(it);
  action();
}

void NativeNotifier::authorization(std::function<void(PermState)> done) {
  if (!server_) {
    QMetaObject::invokeMethod(this, [done = std::move(done)] { done(PermState::denied); }, Qt::QueuedConnection);
    return;
  }
  server_->available([done = std::move(done)](bool available) { done(available ? PermState::granted : PermState::denied); });
}
