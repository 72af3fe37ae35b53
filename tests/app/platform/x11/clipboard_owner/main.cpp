// clipboard_owner TEXT PNG-FILE: owns the CLIPBOARD with two forms of one item, the text (as plain
// text) and the file's bytes as image/png, prints "owned" once it holds the selection and
// "lost" if another client takes it, and stays up until it is ended.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  QFile png(QString::fromLocal8Bit(argv[2]));
  if (!png.open(QIODevice::ReadOnly)) return 2;
  auto* data = new QMimeData;
  data->setText(QString::fromUtf8(argv[1]));
  data->setData(QStringLiteral("image/png"), png.readAll());
  QClipboard* clipboard = QGuiApplication::clipboard();
  QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
    if (clipboard->ownsClipboard()) return;
    std::printf("lost\n");
    std::fflush(stdout);
  });
  clipboard->setMimeData(data, QClipboard::Clipboard);
  if (!clipboard->ownsClipboard()) return 1;
  std::printf("owned\n");
  std::fflush(stdout);
  return app.exec();
}
