#include "platform/dbus/logind_inhibitor.h"

#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The descriptor of a reply whose one argument is a Unix descriptor, or nothing.
std::optional<QDBusUnixFileDescriptor> replyDescriptor(const QDBusMessage& reply) {
  if (reply.signature() != QLatin1String("h") || reply.arguments().size() != 1) return std::nullopt;
  const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
  if (!descriptor.isValid()) return std::nullopt;
  return descriptor;
}

}  // namespace

LogindInhibitor::LogindInhibitor(const QString& why, const QDBusConnection& bus, QObject* parent)
    : BusInhibitor(bus, QStringLiteral("org.freedesktop.login1"), parent), why_(why) {}

LogindInhibitor::~LogindInhibitor() { release(); }

QDBusMessage LogindInhibitor::inhibitCall() const {
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                     QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("Inhibit"));
  call << QStringLiteral("idle:sleep") << QStringLiteral("Ambrel") << why_ << QStringLiteral("block");
  return call;
}

bool LogindInhibitor::busCanCarry() const {
  return bus().connectionCapabilities().testFlag(QDBusConnection::UnixFileDescriptorPassing);
}

bool LogindInhibitor::adopt(const QDBusMessage& reply) {
  const auto descriptor = replyDescriptor(reply);
  if (!descriptor) return false;
  // Our own copy, close-on-exec; the message's copies go with the message.
  fd_ = fcntl(descriptor->fileDescriptor(), F_DUPFD_CLOEXEC, 3);
  return fd_ >= 0;
}

void LogindInhibitor::undo(const QDBusMessage& reply) {
  // Nothing to do: the message's copy of the descriptor closes with the message.
  (void)reply;
}

void LogindInhibitor::drop() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}
