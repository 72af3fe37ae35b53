// A focused X client that records what reaches it: one line per key press, "press <text>
// <milliseconds since the epoch>" ("-" for a key that types nothing), "release <key>", and
// "click <x> <y>" for a mouse press.
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

namespace {

class Recorder : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent* event) override { write("press", event); }
  void keyReleaseEvent(QKeyEvent* event) override { write("release", event); }
  // Clicks that reach it: "click <x> <y>" in window coordinates.
  void mousePressEvent(QMouseEvent* event) override {
    std::printf("click %d %d\n", event->position().toPoint().x(), event->position().toPoint().y());
    std::fflush(stdout);
  }

 private:
  static void write(const char* what, QKeyEvent* event) {
    const QString text = event->text().isEmpty() ? QStringLiteral("-") : event->text();
    std::printf("%s %s %lld\n", what, text.toUtf8().constData(),
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Recorder recorder;
  // An optional first argument names the window (tests that need two of them).
  recorder.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("key recorder"));
  recorder.resize(300, 200);
  recorder.show();
  return app.exec();
}
