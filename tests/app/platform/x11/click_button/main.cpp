// click_button TITLE: a window filled by one push button that reports what reaches it: "press
// <x> <y>" (root coordinates) for a mouse press on the button, "clicked" for each click the button
// takes (press and release on it), and "key <text>" for a key press.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

void say(const QByteArray& line) {
  std::printf("%s\n", line.constData());
  std::fflush(stdout);
}

class ReportingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->globalPosition().toPoint();
    say("press " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
    QPushButton::mousePressEvent(event);
  }
};

// Keys the button does not take reach the window.
class ButtonWindow : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent* event) override { say("key " + event->text().toUtf8()); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ButtonWindow window;
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("click button"));
  auto* button = new ReportingButton(QStringLiteral("Press"), &window);
  QObject::connect(button, &QPushButton::clicked, [] { say("clicked"); });
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(button);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  window.resize(400, 300);
  window.show();
  return app.exec();
}
