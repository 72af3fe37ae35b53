// consent_over_panel_client: a floating panel like the usage dashboard (always on top, not taking
// focus), filled with pure magenta and centred on the screen over most of it; it prints "panel
// shown" once it is up. The command "ask" on standard input asks for the keychain consent with the
// app's alert, which prints "answer granted" or "answer denied" once it is answered.
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "gateways/view/keychain_consent_alert.h"
#include "kit/widgets/floating_panel.h"

#include "support/stdin_line_client.h"

using stdinclient::say;

namespace {

class MagentaPanel : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 0, 255)); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Consent Over Panel"));
  MagentaPanel panel;
  FloatingPanel::configure(&panel);
  panel.setWindowTitle(QStringLiteral("Usage Like Panel"));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  panel.setGeometry(QRect(QPoint(), screen.size() * 3 / 4).translated(screen.center() - QPoint(screen.width() * 3 / 8, screen.height() * 3 / 8)));
  FloatingPanel::orderFront(&panel);
  QTimer::singleShot(0, [] { say(QStringLiteral("panel shown")); });
  stdinclient::StdinLines commands([](const QString& line) {
    if (line != QLatin1String("ask")) return;
    const bool granted = KeychainConsentAlert::ask() == KeychainConsent::Decision::granted;
    say(granted ? QStringLiteral("answer granted") : QStringLiteral("answer denied"));
  });
  return app.exec();
}
