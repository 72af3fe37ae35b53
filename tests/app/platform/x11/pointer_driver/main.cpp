// pointer_driver [--screen NAME]: cursor mode over the real X11 layer, driven by hand samples read
// from standard input, one command a line, on a clock of its own that each sample moves on by
// 0.05 s:
//   start            enter cursor mode on the chosen screen (NAME, else the first one)
//   ok X Y           one frame of the ok pose with the hand at camera position (X, Y)
//   hold S / rest S  the click pose for S seconds of frames / S seconds without a pose
//   mark X Y         warp the pointer to the global point (X, Y) through the same layer
// Each command is answered with "ready <x> <y>" (the ring's point, screen-local) once the cursor
// has glided to the target; "start" first prints "panel <x> <y> <width> <height>".
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "actuation/actuation.h"
#include "screen/view/pointer_controller.h"
#include "screen/view/pointer_overlay_view.h"
#include "platform/x11/x11_key_input_layer.h"
#include "kit/app_screen.h"

namespace {

constexpr double kFrame = 0.05;

void say(const QByteArray& line) {
  std::printf("%s\n", line.constData());
  std::fflush(stdout);
}

class Driver {
 public:
  Driver() {
    pointer_.clock = [this] { return now_; };
    settle_.setInterval(10);
    QObject::connect(&settle_, &QTimer::timeout, [this] { answerWhenSettled(); });
  }

  void run(const QByteArray& line) {
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray& verb = words.value(0);
    const double a = words.value(1).toDouble(), b = words.value(2).toDouble();
    if (verb == "start") {
      pointer_.startCursor();
      const QRect frame = pointer_.panel() ? pointer_.panel()->geometry() : QRect();
      say("panel " + QByteArray::number(frame.x()) + ' ' + QByteArray::number(frame.y()) + ' ' +
          QByteArray::number(frame.width()) + ' ' + QByteArray::number(frame.height()));
    } else if (verb == "ok") {
      frame(QPointF(a, b), true, false);
    } else if (verb == "hold" || verb == "rest") {
      for (double t = 0; t < a - 1e-9; t += kFrame) frame(std::nullopt, false, verb == "hold");
    } else if (verb == "mark") {
      Actuation::warp(QPointF(a, b));
    }
    settle_.start();
  }

 private:
  void frame(std::optional<QPointF> hand, bool ok, bool circle) {
    now_ += kFrame;
    pointer_.update(hand, ok, circle, false);
  }
  void answerWhenSettled() {
    const std::optional<QPointF> point = pointer_.model().point();
    if (pointer_.mode() == PointerMode::cursor && point != pointer_.target()) return;
    settle_.stop();
    const QPointF at = point.value_or(QPointF());
    say("ready " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
  }

  PointerController pointer_;
  QTimer settle_;
  double now_ = 100;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QCommandLineParser parser;
  const QCommandLineOption screenOption(QStringLiteral("screen"), QStringLiteral("The screen to use."),
                                        QStringLiteral("NAME"));
  parser.addOption(screenOption);
  parser.process(app);
  if (parser.isSet(screenOption)) {
    QScreen* chosen = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->name() == parser.value(screenOption)) chosen = screen;
    if (!chosen) return 2;
    QSettings().setValue(AppScreen::kDisplayKey, static_cast<qint64>(AppScreen::displayID(chosen)));
  }
  X11KeyInputLayer layer;
  if (!layer.start()) return 1;
  Actuation::setLayer(&layer);
  Driver driver;
  QByteArray pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[512];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) return QCoreApplication::quit();
    pending.append(buffer, got);
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
      driver.run(pending.left(end));
  });
  const int rc = app.exec();
  Actuation::setLayer(nullptr);
  return rc;
}
