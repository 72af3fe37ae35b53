// notes-preview note [--card NAME] [--group NAME]   the note sheet on the card's note
// notes-preview capture FILE [--card NAME]          the capture sheet for FILE's text
// notes-preview render FILE [--prose|--compact]     FILE rendered as markdown
//
// A card's note is minted once per card name and remembered in the tool's own settings.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "kit/toaster.h"
#include "markdown/view/markdown_text.h"
#include "notes/view/scratchpad_capture.h"
#include "notes/view/scratchpad_capture_sheet.h"
#include "notes/view/scratchpad_sheet.h"
#include "notes/scratchpad_store.h"
#include "shell/app_hooks.h"

namespace {

QString noteFor(const QString& card) {
  QSettings settings(QStringLiteral("Ambrel"), QStringLiteral("notes-preview"));
  const QString key = QStringLiteral("cards/") + QString::fromLatin1(QUrl::toPercentEncoding(card));
  const QString known = settings.value(key).toString();
  ScratchpadStore& store = ScratchpadStore::shared();
  if (ScratchpadStore::isNoteId(known) && store.notes().count(known)) return known;
  const QString id = store.mint(card, QString());
  settings.setValue(key, id);
  std::printf("minted %s for card %s\n", qPrintable(id), qPrintable(card));
  return id;
}

// Quits once the window has closed and the last toast is gone.
void quitAfter(QWidget* window) {
  QObject::connect(window, &QObject::destroyed, qApp, [] {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [] {
      if (!Toaster::shared().showing()) QApplication::quit();
    });
    poll->start(200);
  });
}

QString readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    std::exit(1);
  }
  return QString::fromUtf8(file.readAll());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("note, capture or render"));
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the text for capture and render"));
  parser.addOption({QStringLiteral("card"), QStringLiteral("The card's name."), QStringLiteral("name"), QStringLiteral("preview")});
  parser.addOption({QStringLiteral("group"), QStringLiteral("The card's work group."), QStringLiteral("name")});
  parser.addOption({QStringLiteral("prose"), QStringLiteral("Render in the prose style.")});
  parser.addOption({QStringLiteral("compact"), QStringLiteral("Render in the compact style (the default).")});
  parser.addHelpOption();
  parser.process(app);
  const QStringList args = parser.positionalArguments();
  const QString command = args.value(0);
  const QString card = parser.value(QStringLiteral("card"));

  if (command == u"note") {
    const std::optional<QString> group =
        parser.isSet(QStringLiteral("group")) ? std::optional(parser.value(QStringLiteral("group"))) : std::nullopt;
    auto* sheet = new ScratchpadSheet(noteFor(card), card, group, ScratchpadStore::shared());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(&ScratchpadStore::shared(), &ScratchpadStore::noteWritten, [](const QString& id) {
      std::printf("wrote %s\n", qPrintable(ScratchpadStore::shared().notePath(id)));
    });
    quitAfter(sheet);
    sheet->show();
    return app.exec();
  }
  if (command == u"capture" && args.size() == 2) {
    ScratchpadCaptureSheet* sheet =
        ScratchpadCapture::present(readFile(args[1]), card, [card] { return noteFor(card); }, ScratchpadStore::shared());
    quitAfter(sheet);
    sheet->show();
    return app.exec();
  }
  if (command == u"render" && args.size() == 2) {
    const auto style = parser.isSet(QStringLiteral("prose")) ? MarkdownText::Style::prose : MarkdownText::Style::compact;
    auto* view = new MarkdownText(readFile(args[1]), style);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->resize(640, 720);
    MarkdownText::linkOpener() = [](const QUrl& url) { std::printf("open %s\n", qPrintable(url.toString())); };
    quitAfter(view);
    view->show();
    return app.exec();
  }
  parser.showHelp(2);
}
