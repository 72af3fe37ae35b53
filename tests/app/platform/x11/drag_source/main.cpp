// A small X client that starts a drag of a text when the left button is pressed on it and moved:
// the drag-and-drop selection changes owner as the drag begins.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace {

class DragSource : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) || (event->position().toPoint() - pressedAt_).manhattanLength() < 5)
      return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("dragged text"));
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }

 private:
  QPoint pressedAt_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  DragSource source;
  source.setWindowTitle(QStringLiteral("drag source"));
  source.setGeometry(100, 100, 300, 200);
  source.show();
  return app.exec();
}
