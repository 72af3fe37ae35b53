// terminal-check: opens a shell (or the program given after "--") in the terminal widget, so that
// a person can try keys, colours, mouse programs, selection and zoom by hand. Options:
//   --font-size POINTS   the starting font size
//   --local-mouse        mouse events select locally even when the program asks for them
// Ctrl+Shift+= and Ctrl+Shift+- zoom, Ctrl+Shift+0 returns to the starting size. The window's title
// follows the terminal's; the program ends when the child does, with its exit status.
#include <QApplication>
#include <QCommandLineParser>
#include <QKeySequence>
#include <QShortcut>

#include <cstdlib>

#include "platform/terminal/view/local_process_terminal_view.h"
#include "shell/app_hooks.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption fontSize(QStringLiteral("font-size"), QStringLiteral("Starting font size in points."),
                                    QStringLiteral("points"), QStringLiteral("11"));
  const QCommandLineOption localMouse(QStringLiteral("local-mouse"), QStringLiteral("Never report the mouse to the program."));
  parser.addOption(fontSize);
  parser.addOption(localMouse);
  parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("Program and arguments (default: $SHELL)."),
                               QStringLiteral("[-- program args...]"));
  parser.process(app);

  QStringList command = parser.positionalArguments();
  if (command.isEmpty()) {
    const QString shell = qEnvironmentVariable("SHELL");
    command.append(shell.isEmpty() ? QStringLiteral("/bin/sh") : shell);
  }

  LocalProcessTerminalView view;
  const qreal startSize = parser.value(fontSize).toDouble();
  view.setTerminalFont(TerminalFont::defaultFont(startSize > 0 ? startSize : 11));
  view.setAllowMouseReporting(!parser.isSet(localMouse));
  view.setWindowTitle(command.first());
  QObject::connect(&view, &TerminalView::titleChanged, &view, [&view](const QString& title) {
    if (!title.isEmpty()) view.setWindowTitle(title);
  });
  const auto bind = [&view](const QKeySequence& keys, auto action) {
    QObject::connect(new QShortcut(keys, &view), &QShortcut::activated, &view, action);
  };
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), [&view] { view.zoomIn(); });
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), [&view] { view.zoomIn(); });
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus), [&view] { view.zoomOut(); });
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Underscore), [&view] { view.zoomOut(); });
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0), [&view, startSize] { view.setFontSize(startSize); });

  int exitCode = 0;
  QObject::connect(&view, &LocalProcessTerminalView::processTerminated, &app, [&](std::optional<int> status) {
    exitCode = status.value_or(1);
    app.quit();
  });
  view.resize(view.sizeHint());
  view.show();
  if (!view.startProcess(command.first(), command.mid(1))) {
    std::fprintf(stderr, "%s\n", qPrintable(view.process().errorString()));
    return 127;
  }
  app.exec();
  return exitCode;
}
