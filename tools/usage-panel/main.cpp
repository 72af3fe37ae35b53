// Shows the usage dashboard frame, the radial footer (both styles), the menu's usage list (both
// styles) and the window strip side by side in one window, over a fixture folder used as HOME:
// its .claude/projects transcripts are the history. The vendor reading is fixed (session 42 %,
// weekly 61 %) unless DIR/reading.json gives {"session": S, "weekly": W}; the advisor answers
// with DIR/advice.md (or a line saying there is none) instead of asking a model.
//   usage-panel --fixture DIR
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "kit/widgets/radial_style.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/usage_footer_view.h"
#include "usage/view/usage_menu_list.h"
#include "usage/view/usage_overlay_view.h"
#include "usage/view/usage_window_strip.h"

namespace {

class FixtureProvider : public UsageProvider {
 public:
  FixtureProvider(double session, double weekly) : session_(session), weekly_(weekly) {}
  void fetch(QObject* context, Done done) override {
    ProviderUsage usage =
        ProviderUsage::placeholder(ProviderUsage::kClaudeName, ProviderUsage::Status::of(ProviderUsage::Kind::ok));
    usage.metrics = {{QStringLiteral("Session"), session_, QStringLiteral("%1%").arg(session_), {}},
                     {QStringLiteral("Weekly"), weekly_, QStringLiteral("%1%").arg(weekly_), {}}};
    usage.sessionPercent = session_;
    usage.sessionResetsAt = QDateTime::currentDateTimeUtc().addSecs(2 * 3600);
    usage.weeklyPercent = weekly_;
    usage.weeklyResetsAt = QDateTime::currentDateTimeUtc().addDays(3);
    answerLater(context, done, std::move(usage));
  }

 private:
  double session_;
  double weekly_;
};

QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

int main(int argc, char** argv) {
  // The fixture is HOME before anything reads it.
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--fixture") qputenv("HOME", QDir(QString::fromLocal8Bit(argv[i + 1])).absolutePath().toLocal8Bit());
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({QStringLiteral("fixture"), QStringLiteral("The folder used as HOME."), QStringLiteral("dir")});
  parser.process(app);
  if (!parser.isSet(QStringLiteral("fixture"))) {
    std::fprintf(stderr, "usage: usage-panel --fixture DIR\n");
    return 2;
  }
  const QString fixture = QDir::homePath();
  const QJsonObject reading = QJsonDocument::fromJson(readText(fixture + QStringLiteral("/reading.json")).toUtf8()).object();

  QSettings().setValue(UsageStore::kClaudeEnabledKey, true);
  QSettings().setValue(UsageStore::kCursorEnabledKey, false);
  UsageStore::Seams seams = UsageStore::Seams::inert();
  seams.claude = std::make_unique<FixtureProvider>(reading.value(QStringLiteral("session")).toDouble(42),
                                                   reading.value(QStringLiteral("weekly")).toDouble(61));
  seams.consent = [] { return true; };
  UsageStore usage(std::move(seams));
  usage.start();
  usage.history()->loadIfNeeded();

  const QString advice = readText(fixture + QStringLiteral("/advice.md"));
  const UsageAdvisor::Request request = [advice](const QString&, QObject* context, UsageAdvisor::Done done) {
    QTimer::singleShot(600, context, [advice, done] {
      done(true, advice.isEmpty() ? QStringLiteral("No advice.md in the fixture.") : advice);
    });
  };

  QWidget window;
  window.setWindowTitle(QStringLiteral("usage-panel"));
  auto* row = new QHBoxLayout(&window);
  auto* scroll = new QScrollArea(&window);
  auto* frame = new UsageOverlayView(usage, 864, request);
  frame->onContentResized = [frame] { frame->adjustSize(); };
  QObject::connect(usage.history(), &UsageHistoryStore::aggregatesChanged, frame, [frame] { frame->adjustSize(); });
  frame->adjustSize();
  scroll->setWidget(frame);
  scroll->setMinimumSize(900, 760);
  row->addWidget(scroll, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(new UsageFooterView(usage, RadialStyle::glass, &window));
  side->addWidget(new UsageFooterView(usage, RadialStyle::solid, &window));
  side->addWidget(new UsageMenuList(usage, UsageMenuListStyle::menubar, &window));
  side->addWidget(new UsageMenuList(usage, UsageMenuListStyle::navigator, &window));
  auto* strips = new QVBoxLayout;
  side->addLayout(strips);
  const auto rebuildStrip = [&usage, strips, &window] {
    while (QLayoutItem* item = strips->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    const ProviderUsage& claude = usage.claude();
    strips->addWidget(new UsageWindowStrip(usage.history()->aggregates().windows, claude.sessionPercent,
                                           claude.sessionResetsAt, QDateTime::currentDateTimeUtc(), &window));
  };
  QObject::connect(usage.history(), &UsageHistoryStore::aggregatesChanged, &window, rebuildStrip);
  QObject::connect(&usage, &UsageStore::claudeChanged, &window, rebuildStrip);
  rebuildStrip();
  side->addStretch(1);
  row->addLayout(side);
  window.show();
  return app.exec();
}
