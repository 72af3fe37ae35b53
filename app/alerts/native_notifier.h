// The app's one door to desktop notifications: posts a title and a body (vault secrets masked in
// both; the body escaped when the server reads markup) with the "message-new-instant" sound,
// remembers an action per notification for its click, and tells whether notifications can be
// shown. Main thread only.
//
// A click on one of our notifications brings the app forward (`activate`) and runs its action
// once; a dismissal drops the action; a notification the server refused drops it too. At most 32
// actions are kept: the 33rd evicts the oldest, whose click then only brings the app forward.
// Signals about notifications that are not ours (other applications' ids) do nothing.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "settings/perm_state.h"

class DesktopNotifications;

class NativeNotifier : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxPendingTaps = 32;
  // How many of our notification ids are remembered for their clicks.
  static constexpr int kMaxKnownIds = 128;

  // The notifier of the process; it posts nothing until shell/app_hooks.cpp gives it a bus.
  static NativeNotifier& shared();

  explicit NativeNotifier(QObject* parent = nullptr);
  ~NativeNotifier() override;

  // The bus of the notification server (the session bus in the app); replaces any earlier one.
  void useBus(const QDBusConnection& bus);
  DesktopNotifications* server() const { return server_.get(); }

  // Posts at once and returns; without a bus, or when the server refuses, the action is dropped.
  void send(const QString& title, const QString& body, std::function<void()> onTap = {});
  // `granted` when the server's name has an owner or can be started, else `denied` (also
  // without a bus); answered on the main thread, never by prompting.
  void authorization(std::function<void(PermState)> done);
  // The one-line preview of a notification body (NotificationText::preview).
  static std::optional<QString> preview(const QString& text, int cap);

  // Brings the app forward; run on every click of one of our notifications (installed by
  // shell/app_hooks.cpp).
  std::function<void()> activate;

  // Identifiers (upper-case UUIDs) of the notifications whose actions are kept, oldest first.
  QStringList pendingTapIds() const;
  // The last notification posted (its identifier), and the server's id for it once it answered.
  const QString& lastPostedId() const { return lastPostedId_; }
  std::optional<uint> serverId(const QString& id) const;

 private:
  void storeTap(const QString& id, std::function<void()> onTap);
  void dropTap(const QString& id);
  void post(const QString& id, const QString& title, const QString& body);
  void remember(uint serverId, const QString& id);
  void onActionInvoked(uint serverId);
  void onClosed(uint serverId, uint reason);
  void runTap(const QString& id);

  std::unique_ptr<DesktopNotifications> server_;
  // Insertion order, so that the entry evicted first is the oldest.
  QList<std::pair<QString, std::function<void()>>> pendingTaps_;
  QHash<uint, QString> idsByServerId_;
  QList<uint> serverIdOrder_;
  QString lastPostedId_;
};
