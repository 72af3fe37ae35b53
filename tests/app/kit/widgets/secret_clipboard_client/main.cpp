// The app's secret copy as a client of a test desktop, with the app's settings (HOME's
// ~/.config/Ambrel/ambrel.conf). Lines on standard input:
//   secret TEXT   copies TEXT as a secret, then says "copied"
//   plain TEXT    copies TEXT as plain text, as the app's other copy actions do, then says "copied"
//   after MS      says "after" once MS milliseconds have passed on this event loop: a secret
//                 copied before it with a shorter delay has had its chance to be cleared by then
#include <QGuiApplication>
#include <QClipboard>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "kit/widgets/secret_clipboard.h"

namespace {

void say(const QByteArray& line) {
  std::fputs((line + '\n').constData(), stdout);
  std::fflush(stdout);
}

void handle(const QByteArray& line) {
  if (line.startsWith("secret ")) {
    SecretClipboard::copy(QString::fromUtf8(line.mid(7)));
    say("copied");
  } else if (line.startsWith("plain ")) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(line.mid(6)), QClipboard::Clipboard);
    say("copied");
  } else if (line.startsWith("after ")) {
    QTimer::singleShot(line.mid(6).toInt(), [] { say("after"); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) return QCoreApplication::quit();
    pending.append(buffer, got);
    while (pending.contains('\n')) {
      const QByteArray line = pending.left(pending.indexOf('\n'));
      pending.remove(0, line.size() + 1);
      handle(line);
    }
  });
  say("ready");
  return app.exec();
}
