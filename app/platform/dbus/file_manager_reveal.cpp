#include "platform/dbus/file_manager_reveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

#include "kit/text/native_name.h"
#include "platform/dbus/session_bus.h"

namespace FileManagerReveal {

namespace {

QString parentFolder(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

QString fileUri(const QString& absolutePath) {
  return QStringLiteral("file://") + QString::fromLatin1(NativeName::encode(absolutePath).toPercentEncoding("/"));
}

void reveal(const QString& absolutePath, std::function<void(const QString& folder)> fallback) {
  const QString folder = parentFolder(absolutePath);
  QDBusConnection bus = SessionBus::connection();
  if (!bus.isConnected()) {
    if (fallback) fallback(folder);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                     QStringLiteral("/org/freedesktop/FileManager1"),
                                                     QStringLiteral("org.freedesktop.FileManager1"),
                                                     QStringLiteral("ShowItems"));
  call << QStringList{fileUri(absolutePath)} << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, deadlineMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [watcher, folder, fallback = std::move(fallback)] {
                     if (watcher->isError() && fallback) fallback(folder);
                     watcher->deleteLater();
                   });
}

}  // namespace FileManagerReveal
