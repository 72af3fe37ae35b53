#include "platform/dbus/screen_saver_inhibitor.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString& method) {
  return QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, method);
}

std::optional<uint> replyCookie(const QDBusMessage& reply) {
  if (reply.signature() != QLatin1String("u") || reply.arguments().size() != 1) return std::nullopt;
  return reply.arguments().constFirst().toUInt();
}

}  // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(const QString& reason, const QDBusConnection& bus, QObject* parent)
    : BusInhibitor(bus, kScreenSaverService, parent), reason_(reason) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() { release(); }

QDBusMessage ScreenSaverInhibitor::inhibitCall() const {
  QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
  call << QStringLiteral("Ambrel") << reason_;
  return call;
}

bool ScreenSaverInhibitor::adopt(const QDBusMessage& reply) {
  cookie_ = replyCookie(reply);
  return cookie_.has_value();
}

void ScreenSaverInhibitor::undo(const QDBusMessage& reply) {
  if (const auto cookie = replyCookie(reply)) unInhibit(*cookie);
}

void ScreenSaverInhibitor::drop() {
  if (!cookie_) return;
  const uint cookie = *cookie_;
  cookie_.reset();
  unInhibit(cookie);
}

void ScreenSaverInhibitor::unInhibit(uint cookie) {
  QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
  call << cookie;
  ++releasesInFlight_;
  auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    --releasesInFlight_;
  });
}

void ScreenSaverInhibitor::awaitReleases(QDeadlineTimer deadline) {
  // A request still unanswered may yet grant a cookie that must be given back.
  if (releasesInFlight_ == 0 && requestsInFlight() == 0) return;
  QEventLoop loop;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if ((releasesInFlight_ == 0 && requestsInFlight() == 0) || deadline.hasExpired()) loop.quit();
  });
  tick.start(5);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}
