// The phone page as a phone on the local network meets it: the real ambrel and pawlet in a private
// network namespace (eth7 at 10.99.0.1) on a private X desktop. The tray menu opens the cockpit,
// its "qrcode" button the pairing window, whose switch starts the server; then the system
// Chromium, driven by page_driver.mjs, loads the page with the token file's token, and this side
// answers what the driver asks of the app: hook requests through pawlet and the server's switch.
// Around the page: the pairing window's code, dimmed while the server is off, read by zbarimg as
// the address with the token file's token, and a new token that refuses the old address. For the
// phone checks (phone_checks.mjs) this side also runs named pawlet requests and keep-alive peers
// on six loopback addresses (all of 127/8 is loopback) that hold the server's connection places,
// and strangers on loopback addresses that hold them with page answers they never read.
// Apart from the page: the web engine is mapped into the app only once "Open Monitor" is used.
#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/hook_client.h"
#include "support/keep_alive_peers.h"
#include "support/net_namespace.h"
#include "support/proc_stat.h"
#include "support/raw_http_client.h"
#include "support/stalled_page_peers.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kPhoneDeadline = std::chrono::seconds(90);
const QString kHostileName = QStringLiteral("</script><img src=x onerror=alert(1)>");

// The resident memory, in KiB, of the web engine's own processes (renderer, zygote, utility) that
// the process `pid` started, and how many there are.
std::pair<qint64, int> engineProcessesKiB(qint64 pid) {
  qint64 total = 0;
  int count = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 child = entry.toLongLong(&number);
    if (!number) continue;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(child));
    if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("QtWebEngineProc")) continue;
    for (qint64 up = child; up > 1;) {
      const QList<QByteArray> fields = proctest::statFields(up);
      if (fields.size() < 2) break;
      up = fields.at(1).toLongLong();
      if (up != pid) continue;
      total += std::max<qint64>(0, proctest::residentKiB(child));
      ++count;
      break;
    }
  }
  return {total, count};
}

// The first line of `name` after the first `seen` that `accept` takes, waiting for it.
QString phoneEventAfter(const QString& name, qsizetype seen, const std::function<bool(const QString&)>& accept) {
  return debuglog::nextEvent(name, seen, accept, kPhoneDeadline);
}

class PhonePageDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString refused = netns::enter();
    if (!refused.isEmpty()) GTEST_SKIP() << refused.toStdString();
    const QString failure = desktop_.start(1600, 1000);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "32", "--SetDockType", "true", "--expand", "true"});
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
    ASSERT_TRUE(testenv::installFakeAgent());
    seedCards();
  }
  void TearDown() override {
    if (app_ && app_->state() != QProcess::NotRunning) {
      app_->terminate();
      if (!app_->waitForFinished(10000)) app_->kill();
      app_->waitForFinished(5000);
    }
  }

  // A card the app restores asleep at launch, named with markup. The fleet leaves a card out until
  // it is woken, and once one card is awake the navigator hides the asleep ones: one card.
  void seedCards() {
    QJsonArray slots;
    for (const QString& name : cardNames()) {
      const QString folder = QDir::homePath() + QStringLiteral("/work/") + QString::number(slots.size());
      QDir().mkpath(folder);
      slots.append(QJsonObject{{"cwd", folder}, {"name", name}});
    }
    ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"),
                                   QJsonDocument(QJsonObject{{"slots", slots}}).toJson()));
  }
  static QStringList cardNames() { return {kHostileName}; }

  void startApp() {
    QProcessEnvironment env = desktop_.environment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("AMBREL_TEST_HOST"));
    app_ = std::make_unique<QProcess>();
    app_->setProcessEnvironment(env);
    app_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app_->start(testenv::binary(QStringLiteral("ambrel")), {});
    ASSERT_TRUE(app_->waitForStarted(30000));
  }

  // Tray icon (past the login question of a first click), menu, cockpit button: the cockpit's
  // "qrcode" button.
  QPoint pairingButton() {
    const QPoint icon = overlaytest::trayIconCentre(desktop_, kPhoneDeadline);
    if (icon.x() < 0) return {-1, -1};
    const qsizetype menus = debuglog::events(QStringLiteral("menu_shown")).size();
    auto lastClick = std::chrono::steady_clock::now();
    desktop_.click(icon.x(), icon.y());
    testenv::waitUntil(
        [&] {
          if (debuglog::events(QStringLiteral("menu_shown")).size() > menus) return true;
          if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(10)) {
            desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});  // the login question: "Not Now"
            desktop_.click(icon.x(), icon.y());
            lastClick = std::chrono::steady_clock::now();
          }
          return false;
        },
        kPhoneDeadline);
    const QPoint cockpit = debuglog::point(debuglog::field(debuglog::events(QStringLiteral("menu_shown")).value(menus), QStringLiteral("cockpitButton")));
    if (cockpit.x() < 0) return {-1, -1};
    const qsizetype tabs = debuglog::events(QStringLiteral("cockpit_tabs")).size();
    desktop_.click(cockpit.x(), cockpit.y());
    const QString shown = phoneEventAfter(QStringLiteral("cockpit_tabs"), tabs, [](const QString& line) {
      return !debuglog::field(line, QStringLiteral("qrcode")).isEmpty();
    });
    return debuglog::point(debuglog::field(shown, QStringLiteral("qrcode")));
  }

  // The pairing window's newest state, once the code it logs lies inside the window as X shows it
  // (a state logged before the window manager framed the window tells places it no longer has).
  QString placedPairingState() {
    const QString window = desktop_.findWindow(QStringLiteral("Phone Pairing"));
    QString placed;
    testenv::waitUntil(
        [&] {
          const std::optional<QRect> frame = desktop_.geometry(window);
          const QStringList states = debuglog::events(QStringLiteral("mobile_pairing_state"));
          const QStringList code = debuglog::field(states.value(states.size() - 1), QStringLiteral("code")).split(',');
          if (!frame || code.size() != 4) return false;
          const QRect logged(code[0].toInt(), code[1].toInt(), code[2].toInt(), code[3].toInt());
          placed = frame->contains(logged) ? states.constLast() : QString();
          return !placed.isEmpty();
        },
        kPhoneDeadline);
    return placed;
  }

  // Where the newest "navigator_rows" line puts the row of the card named `name`.
  static QRect cardRow(const QString& name) {
    const QStringList lines = debuglog::events(QStringLiteral("navigator_rows"));
    const QString line = lines.value(lines.size() - 1);
    for (int i = 0; !debuglog::field(line, QStringLiteral("card%1").arg(i)).isEmpty(); ++i)
      if (debuglog::field(line, QStringLiteral("card%1-title").arg(i)) == name) {
        const QStringList r = debuglog::field(line, QStringLiteral("card%1").arg(i)).split(',');
        return {r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt()};
      }
    return {};
  }
  // Wakes each seeded card with a click on its row in the workspace navigator, until the server's
  // fleet lists it (a click while the rows are laid out again can miss).
  bool wakeCards(const QString& token) {
    for (int woken = 0; woken < int(cardNames().size()); ++woken) {
      const QString name = cardNames()[woken];
      auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(10);
      const bool listed = testenv::waitUntil(
          [&] {
            if (fleetRows(token) > woken) return true;
            const QRect row = cardRow(name);
            if (!row.isEmpty() && std::chrono::steady_clock::now() - lastClick >= std::chrono::seconds(10)) {
              desktop_.click(row.center().x(), row.center().y());
              lastClick = std::chrono::steady_clock::now();
            }
            return false;
          },
          kPhoneDeadline);
      if (!listed) return false;
    }
    return true;
  }
  // GET /api/fleet on the running server with this token.
  static rawhttp::Answer fleetAnswer(const QString& token) {
    return rawhttp::parse(rawhttp::exchangeBlocking(
        netns::kAddress, 8811, rawhttp::request("GET", "/api/fleet", "Authorization: Bearer " + token.toUtf8() + "\r\n")));
  }
  // The number of fleet rows the running server publishes (-1 without an answer).
  static int fleetRows(const QString& token) {
    const rawhttp::Answer answer = fleetAnswer(token);
    if (answer.status != 200) return -1;
    return int(QJsonDocument::fromJson(answer.body).object()["fleet"].toObject()["rows"].toArray().size());
  }
  static int pendingDecisions(const QString& token) {
    return int(QJsonDocument::fromJson(fleetAnswer(token).body).object()["pendingDecisions"].toArray().size());
  }

  // The pairing window's code as the screen shows it now, with a margin of the window around it.
  QImage shownCode() {
    const QStringList code = debuglog::field(placedPairingState(), QStringLiteral("code")).split(',');
    if (code.size() != 4) return {};
    const QRect rect(code[0].toInt(), code[1].toInt(), code[2].toInt(), code[3].toInt());
    return desktop_.screenshot().copy(rect.adjusted(-8, -8, 8, 8));
  }
  static int darkest(const QImage& image) {
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) least = std::min(least, qGray(image.pixel(x, y)));
    return least;
  }
  // What zbarimg reads in `image`, exactly.
  QString decoded(const QImage& image) {
    const QString file = scratch_.filePath(QStringLiteral("code.png"));
    if (!image.save(file)) return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(30000)) return {};
    QString text = QString::fromUtf8(zbar.readAllStandardOutput());
    if (text.endsWith('\n')) text.chop(1);
    return text;
  }
  static QString tokenFile() {
    return QString::fromUtf8(testenv::readFile(QDir::homePath() + QStringLiteral("/.ambrel/mobile-server/token"))).trimmed();
  }

  // Clicks the pairing window's switch and waits for the state it leads to. The cockpit's "qrcode"
  // button brings the window back over the cockpit first (a click on a card's row raised it).
  QString flipServer(bool on) {
    desktop_.click(qrcode_.x(), qrcode_.y());
    const QPoint toggle = debuglog::point(debuglog::field(placedPairingState(), QStringLiteral("switch")));
    if (toggle.x() < 0) return QStringLiteral("no pairing window: ") + desktop_.describe();
    const qsizetype seen = debuglog::events(QStringLiteral("mobile_pairing_state")).size();
    desktop_.click(toggle.x(), toggle.y());
    const QString state = phoneEventAfter(QStringLiteral("mobile_pairing_state"), seen, [on](const QString& line) {
      return debuglog::field(line, QStringLiteral("running")) == (on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    if (!state.isEmpty()) return {};
    return QStringLiteral("the server did not turn %1; last state: %2")
        .arg(on ? QStringLiteral("on") : QStringLiteral("off"), debuglog::events(QStringLiteral("mobile_pairing_state")).join(QLatin1Char('\n')));
  }

  // Starts a hook request through the real pawlet, which waits for the app's answer.
  QProcess* ask(const QString& command) {
    auto pawlet = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    pawlet->setProcessEnvironment(env);
    pawlet->start(testenv::binary(QStringLiteral("pawlet")), {});
    pawlet->write(QJsonDocument(overlaytest::bashRequest(command, scratch_.path())).toJson(QJsonDocument::Compact) + '\n');
    pawlet->closeWriteChannel();
    pawlets_.push_back(std::move(pawlet));
    return pawlets_.back().get();
  }
  // "waiting" while the pawlet waits, else the behaviour it printed ("allow", "deny"), read once.
  QString outcome(const QString& name) {
    QProcess* pawlet = named_.value(name);
    if (!pawlet) return QStringLiteral("unknown");
    if (pawlet->state() != QProcess::NotRunning) return QStringLiteral("waiting");
    if (!outcomes_.contains(name)) {
      const QJsonObject decision = QJsonDocument::fromJson(pawlet->readAllStandardOutput())
                                       .object()["hookSpecificOutput"].toObject()["decision"].toObject();
      outcomes_[name] = decision["behavior"].toString(QStringLiteral("ended"));
    }
    return outcomes_.value(name);
  }
  QString denied() {
    QString seen;
    testenv::waitUntil([&] { return (seen = outcome(QStringLiteral("zz-deny"))) != QLatin1String("waiting"); }, kPhoneDeadline);
    return seen == QLatin1String("deny") ? QString() : QStringLiteral("pawlet: ") + seen;
  }
  QString stillWaiting() {
    return outcome(QStringLiteral("dangerous")) == QLatin1String("waiting") ? QString() : QStringLiteral("pawlet ended");
  }

  // What the driver asks of the app, answered on its standard input: "ok", "ok <value>" or
  // "fail <why>".
  QString reply(const QString& what) {
    const QString name = what.section(QLatin1Char(' '), 1, 1);
    if (what.startsWith(QLatin1String("pawlet "))) {
      named_[name] = ask(what.section(QLatin1Char(' '), 2));
      return QStringLiteral("ok");
    }
    if (what.startsWith(QLatin1String("pawlet-outcome "))) return QStringLiteral("ok ") + outcome(name);
    if (what.startsWith(QLatin1String("pawlet-end "))) {
      if (QProcess* pawlet = named_.value(name); pawlet && pawlet->state() != QProcess::NotRunning) pawlet->kill();
      return QStringLiteral("ok");
    }
    if (what == QLatin1String("peers-on")) {
      const QStringList sources{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"};
      peers_ = std::make_unique<KeepAlivePeers>(QLatin1String(netns::kAddress), 8811, sources, 8, std::chrono::seconds(5));
      return peers_->held() ? QStringLiteral("ok") : QStringLiteral("fail the peers were not all answered once");
    }
    if (what == QLatin1String("stalled-on")) {
      QStringList sources;
      for (int host = 2; host < 2 + 6 * 8; ++host) sources.append(QStringLiteral("127.0.0.%1").arg(host));
      stalled_ = std::make_unique<StalledPagePeers>(QLatin1String(netns::kAddress), 8811, sources, 8, 6, std::chrono::seconds(2));
      // A place or two of the checks before may still be closing: their strangers are turned away.
      const std::optional<int> stalled = stalled_->held();
      if (!stalled || *stalled < 40) return QStringLiteral("fail the strangers held %1 places").arg(stalled.value_or(0));
      return QStringLiteral("ok");
    }
    if (what == QLatin1String("stalled-off") && stalled_) {
      stalled_->stop();
      return QStringLiteral("ok");
    }
    if (what == QLatin1String("peers-off") && peers_) {
      const auto [answered, failed] = peers_->stop();
      return QStringLiteral("ok answered %1 failed %2").arg(answered).arg(failed);
    }
    const QString failed = answer(what);
    // One line per answer: a failure's own line breaks would be read as the next answers.
    return failed.isEmpty() ? QStringLiteral("ok") : QStringLiteral("fail ") + QString(failed).replace('\n', QStringLiteral(" | "));
  }
  QString answer(const QString& what) {
    if (what == QLatin1String("pawlet-deny")) {
      named_[QStringLiteral("zz-deny")] = ask(QStringLiteral("ls %1/zz-deny").arg(scratch_.path()));
      return {};
    }
    if (what == QLatin1String("pawlet-denied")) return denied();
    if (what == QLatin1String("pawlet-dangerous")) {
      named_[QStringLiteral("dangerous")] = ask(QStringLiteral("rm -rf %1/zz").arg(scratch_.path()));
      return {};
    }
    if (what == QLatin1String("pawlet-still-waiting")) return stillWaiting();
    if (what == QLatin1String("server-off")) return flipServer(false);
    if (what == QLatin1String("server-on")) return flipServer(true);
    return QStringLiteral("nothing answers ") + what;
  }

  // Runs the driver to its end; the checks it reported, by name, with their failure ("" = passed).
  QMap<QString, QString> drive(const QString& token) {
    QProcess node;
    node.setWorkingDirectory(testenv::source(QStringLiteral("tests/integration/phone-page")));
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QJsonObject config{{"base", QStringLiteral("http://%1:8811").arg(QLatin1String(netns::kAddress))},
                             {"token", token},
                             {"scratch", scratch_.path()},
                             {"cards", QJsonArray::fromStringList(cardNames())},
                             {"hostile", kHostileName},
                             {"repo", testenv::source(QString())}};
    node.start(QStringLiteral("node"), {QStringLiteral("page_driver.mjs"),
                                        QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))});
    QMap<QString, QString> checks;
    bool done = false;
    while (!done) {
      if (!testenv::waitUntil([&] { return node.canReadLine() || node.state() == QProcess::NotRunning; },
                              std::chrono::seconds(240)))
        break;
      if (!node.canReadLine()) break;
      const QString line = QString::fromUtf8(node.readLine()).trimmed();
      if (line == QLatin1String("done")) done = true;
      if (line.startsWith(QLatin1String("ask "))) node.write(reply(line.mid(4)).toUtf8() + '\n');
      static const QRegularExpression reported(QStringLiteral("^check (\\S+) (ok|fail)(?: (.*))?$"));
      const QRegularExpressionMatch match = reported.match(line);
      if (match.hasMatch()) checks.insert(match.captured(1), match.captured(2) == QLatin1String("ok") ? QString() : match.captured(3) + ' ');
    }
    if (!done) checks.insert(QStringLiteral("driver"), QStringLiteral("ended before its last check"));
    node.closeWriteChannel();
    if (!node.waitForFinished(30000)) {
      node.kill();
      node.waitForFinished(5000);
    }
    return checks;
  }

  DesktopSession desktop_;
  QPoint qrcode_;
  std::unique_ptr<QProcess> app_;
  std::vector<std::unique_ptr<QProcess>> pawlets_;
  QMap<QString, QProcess*> named_;
  QMap<QString, QString> outcomes_;
  std::unique_ptr<KeepAlivePeers> peers_;
  std::unique_ptr<StalledPagePeers> stalled_;
  QTemporaryDir scratch_;
};

TEST_F(PhonePageDesktop, TheRunningAppsPageFillsAnswersDecisionsKeepsThemesAndFollowsTheServer) {
  ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/chromium"))) << "chromium is missing: make deps installs it";
  ASSERT_TRUE(QFile::exists(testenv::source(QStringLiteral("tests/integration/phone-page/node_modules/playwright-core"))))
      << "playwright-core is missing: make deps installs it";
  startApp();
  qrcode_ = pairingButton();
  ASSERT_GE(qrcode_.x(), 0) << desktop_.describe().toStdString();
  desktop_.click(qrcode_.x(), qrcode_.y());
  // Off, the code is drawn at a third of its strength; on, in full, and it reads as the address.
  const QImage dimmed = shownCode();
  ASSERT_FALSE(dimmed.isNull()) << desktop_.describe().toStdString();
  EXPECT_GT(darkest(dimmed), 100) << "the code of a stopped server is dimmed";
  const QString started = flipServer(true);
  ASSERT_TRUE(started.isEmpty()) << started.toStdString();
  const QString running = debuglog::events(QStringLiteral("mobile_pairing_state")).constLast();
  EXPECT_EQ(debuglog::field(running, QStringLiteral("status")), QStringLiteral("running on 10.99.0.1:8811"));
  const QString token = tokenFile();
  ASSERT_FALSE(token.isEmpty());
  const QImage full = shownCode();
  EXPECT_LT(darkest(full), 60) << "the code of a running server is drawn in full";
  EXPECT_EQ(decoded(full), QStringLiteral("http://10.99.0.1:8811/?token=") + token);
  ASSERT_TRUE(wakeCards(token)) << "fleet rows: " << fleetRows(token) << "; "
                                << debuglog::events(QStringLiteral("navigator_rows")).join('\n').toStdString();

  const QMap<QString, QString> checks = drive(token);
  const QStringList expected{"fill", "fonts", "icons", "icons-without-face", "clock", "hostile-name", "themes", "theme-reload",
                             "fit-360", "double-tap-360", "fit-390", "double-tap-390", "fit-412", "double-tap-412",
                             "silent-peers", "stalled-peers", "deny",
                             "allow-refused", "lamp", "keep-awake-video", "embedded", "csp", "framed", "origins", "script-errors"};
  for (const QString& name : expected) {
    ASSERT_TRUE(checks.contains(name)) << name.toStdString() << " was not reported; " << checks.value("driver").toStdString();
    EXPECT_TRUE(checks.value(name).isEmpty()) << name.toStdString() << ": " << checks.value(name).toStdString();
  }

  // A new token: the file changes, the old address is refused and the new one answers. The
  // request still waiting ends first: its prompt lies over the window.
  for (auto& pawlet : pawlets_) {
    pawlet->kill();
    pawlet->waitForFinished(10000);
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return pendingDecisions(token) == 0; }, kPhoneDeadline));
  desktop_.click(qrcode_.x(), qrcode_.y());
  const QPoint regenerate = debuglog::point(debuglog::field(placedPairingState(), QStringLiteral("regenerate")));
  ASSERT_GE(regenerate.x(), 0);
  desktop_.click(regenerate.x(), regenerate.y());
  ASSERT_TRUE(testenv::waitUntil([&] { return !tokenFile().isEmpty() && tokenFile() != token; }, kPhoneDeadline));
  EXPECT_EQ(fleetAnswer(token).status, 401);
  EXPECT_EQ(fleetAnswer(tokenFile()).status, 200);
}

// Tray only and with the cockpit open, the app maps nothing of the web engine; the pairing window's
// "Open Monitor" opens the engine's library and shows the page in the embedded panel (a build
// without the engine sends it to the browser and maps nothing still).
TEST_F(PhonePageDesktop, TheWebEngineIsMappedOnlyOnceTheMonitorIsOpened) {
  const bool engineBuilt = QFile::exists(testenv::binary(QStringLiteral("../lib/ambrel/ambrel-monitor-engine.so")));
  startApp();
  const qint64 pid = app_->processId();
  ASSERT_FALSE(phoneEventAfter(QStringLiteral("tray_shown"), 0, [](const QString&) { return true; }).isEmpty());
  EXPECT_FALSE(proctest::hasMapped(pid, "libQt6WebEngineCore")) << "tray only";
  qrcode_ = pairingButton();
  ASSERT_GE(qrcode_.x(), 0) << desktop_.describe().toStdString();
  EXPECT_FALSE(proctest::hasMapped(pid, "libQt6WebEngineCore")) << "with the cockpit open";
  desktop_.click(qrcode_.x(), qrcode_.y());
  QPoint open = debuglog::point(debuglog::field(placedPairingState(), QStringLiteral("openMonitor")));
  ASSERT_GE(open.x(), 0) << desktop_.describe().toStdString();
  EXPECT_FALSE(proctest::hasMapped(pid, "libQt6WebEngineCore")) << "with the pairing window open";
  const qint64 beforeKiB = proctest::residentKiB(pid);
  // A click that lands while the window manager still settles the window is lost on a loaded
  // machine; as a person would, the walk clicks again, where the window then says the button is.
  QString opened;
  for (int attempt = 0; attempt < 4 && opened.isEmpty(); ++attempt) {
    if (attempt > 0) open = debuglog::point(debuglog::field(placedPairingState(), QStringLiteral("openMonitor")));
    desktop_.click(open.x(), open.y());
    opened = debuglog::nextEvent(QStringLiteral("mobile_monitor_opened"), 0, [](const QString&) { return true; },
                                 kPhoneDeadline / 4);
  }
  ASSERT_FALSE(opened.isEmpty()) << debuglog::text().right(2000).toStdString();
  EXPECT_EQ(debuglog::field(opened, QStringLiteral("browser")), engineBuilt ? QStringLiteral("embedded") : QStringLiteral("default"));
  EXPECT_EQ(proctest::hasMapped(pid, "libQt6WebEngineCore"), engineBuilt);
  // The server was off: "Open Monitor" switched it on first, so the page is the server's own.
  EXPECT_FALSE(phoneEventAfter(QStringLiteral("mobile_pairing_state"), 0, [](const QString& line) {
                 return debuglog::field(line, QStringLiteral("running")) == QStringLiteral("1");
               }).isEmpty());
  if (!engineBuilt) return;

  // Escape closes the monitor as its close button does; left closed, it gives its page back.
  const QString monitor = desktop_.findWindow(QStringLiteral("Ambrel Monitor"));
  ASSERT_FALSE(monitor.isEmpty()) << desktop_.describe().toStdString();
  const qint64 shownKiB = proctest::residentKiB(pid);
  const auto shownEngine = engineProcessesKiB(pid);
  desktop_.run(QStringLiteral("xdotool"), {"windowactivate", "--sync", monitor});
  desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
  EXPECT_TRUE(testenv::waitUntil([&] {
    return desktop_.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "Ambrel Monitor"}).isEmpty();
  }, kPhoneDeadline)) << desktop_.describe().toStdString();
  ASSERT_FALSE(phoneEventAfter(QStringLiteral("mobile_monitor_released"), 0, [](const QString&) { return true; }).isEmpty());
  // The page's renderer ends with it; the engine's browser side stays in the app's own process for
  // the rest of the run (the engine cannot be shut down and started again in one process).
  EXPECT_TRUE(testenv::waitUntil([&] { return engineProcessesKiB(pid).second < shownEngine.second; }, kPhoneDeadline))
      << shownEngine.second << " engine processes while shown";
  const auto releasedEngine = engineProcessesKiB(pid);
  std::printf("resident memory: %lld KiB before the monitor, %lld KiB with it shown, %lld KiB once its page is released;"
              " the engine's processes: %d of %lld KiB shown, %d of %lld KiB released\n",
              static_cast<long long>(beforeKiB), static_cast<long long>(shownKiB),
              static_cast<long long>(proctest::residentKiB(pid)), shownEngine.second,
              static_cast<long long>(shownEngine.first), releasedEngine.second,
              static_cast<long long>(releasedEngine.first));
}

}  // namespace
