// radial-preview [--usage] [--hover N] X Y: opens the radial menu of eight items as if the hand were
// at camera position (X, Y) (0 to 1, origin bottom left), optionally with wedge N hovered and the
// usage footer shown, prints "open <x> <y> <width> <height>" (the panel's frame) and stays up until
// it is ended.
#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QTimer>
#include <cstdio>

#include "interaction/view/radial_menu_controller.h"
#include "interaction/view/radial_menu_view.h"
#include "usage/usage_store.h"
#include "shell/app_hooks.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QCommandLineParser parser;
  const QCommandLineOption usageOption(QStringLiteral("usage"), QStringLiteral("Show the usage footer."));
  const QCommandLineOption hoverOption(QStringLiteral("hover"), QStringLiteral("Hover wedge N."), QStringLiteral("N"));
  parser.addOption(usageOption);
  parser.addOption(hoverOption);
  parser.addPositionalArgument(QStringLiteral("x"), QStringLiteral("Hand x, 0 to 1."));
  parser.addPositionalArgument(QStringLiteral("y"), QStringLiteral("Hand y, 0 to 1 (up)."));
  parser.addHelpOption();
  parser.process(app);
  const QStringList position = parser.positionalArguments();
  const QPointF hand(position.value(0, QStringLiteral("0.5")).toDouble(), position.value(1, QStringLiteral("0.5")).toDouble());

  UsageStore usage(UsageStore::Seams::inert());
  usage.setClaudeEnabledFlag(parser.isSet(usageOption));
  usage.setCursorEnabled(false);
  RadialMenuController menu(&usage);
  for (const char* title : {"Model", "Effort", "Mode", "Usage", "Show", "Mouse", "Speak", "Close"})
    menu.root.push_back(RadialMenuItem::plain(QString::fromLatin1(title), std::nullopt, RadialMenuItem::Kind::close));
  menu.update(true, true, false, hand, hand, false, 100);
  if (parser.isSet(hoverOption)) menu.model().setHoveredIndex(parser.value(hoverOption).toInt());
  QTimer::singleShot(500, &app, [&] {
    const QRect frame = menu.panel()->geometry();
    std::printf("open %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
    std::fflush(stdout);
  });
  return app.exec();
}
