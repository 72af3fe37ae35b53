// terminal_primary_client: a terminal view in a window titled "terminal primary" showing
// "alpha beta gamma", its program asking for bracketed paste. It prints "cell <width> <height>"
// once shown, and "sent <hex>" for every byte string the view sends to the program.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "platform/terminal/view/terminal_view.h"

namespace {

void say(const QByteArray& line) {
  std::printf("%s\n", line.constData());
  std::fflush(stdout);
}

class PrintingSession : public TerminalSession {
 public:
  void send(QByteArrayView data) override { say("sent " + data.toByteArray().toHex()); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PrintingSession session;
  TerminalView view(session);
  view.setWindowTitle(QStringLiteral("terminal primary"));
  view.surface().feed("\x1b[?2004halpha beta gamma");
  view.resize(420, 160);
  view.show();
  QTimer::singleShot(200, [&] {
    say("cell " + QByteArray::number(view.cellSize().width()) + ' ' + QByteArray::number(view.cellSize().height()));
  });
  return app.exec();
}
