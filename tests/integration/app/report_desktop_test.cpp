// The report over what the running app recorded: the real ambrel on a private X desktop, the
// cockpit opened from the tray menu and kept focused, closed with both Ctrl keys, the app quit
// from the menu; then report-probe reads only the activity log the app wrote. Cards woken and
// left waiting, the app quit from the tray and started again: the Report tab names their sessions
// after the cards and counts nothing after the quit.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QRegularExpression>
#include <QTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cmath>

#include "kit/theme.h"

#include "report/activity_event.h"
#include "report/activity_record_reader.h"
#include "report/activity_record_writer.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/test_env.h"
#include "support/transcript_files.h"
#include "workbench_desktop_rig.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kReportDeadline = std::chrono::seconds(60);

QString debugLogText() {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The last "menu_shown" line's centre of the named control.
QPoint menuControl(const QString& name) {
  const QStringList lines = debugLogText().split(QLatin1Char('\n'));
  for (auto it = lines.crbegin(); it != lines.crend(); ++it)
    if (it->contains(QStringLiteral(" menu_shown "))) {
      const QRegularExpression pattern(QLatin1Char(' ') + name + QStringLiteral("=\"(\\d+),(\\d+)\""));
      const QRegularExpressionMatch match = pattern.match(*it);
      if (match.hasMatch()) return {match.captured(1).toInt(), match.captured(2).toInt()};
    }
  return {-1, -1};
}

int menuShownCount() { return static_cast<int>(debugLogText().count(QStringLiteral(" menu_shown "))); }

QByteArray activityLog() {
  QByteArray all;
  for (const QFileInfo& file : QDir(QDir::homePath() + QStringLiteral("/.ambrel/activity")).entryInfoList({"*.jsonl"}, QDir::Files, QDir::Name)) {
    QFile f(file.filePath());
    if (f.open(QIODevice::ReadOnly)) all += f.readAll();
  }
  return all;
}

double probeFigure(const QByteArray& output, const char* name) {
  const QRegularExpression pattern(QStringLiteral(" %1 ([0-9.e+-]+)").arg(QLatin1String(name)));
  const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

TEST(ReportDesktop, TheProbeMeasuresTheCockpitTimeTheAppRecorded) {
  DesktopSession desktop;
  const QString failure = desktop.start();
  if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
  desktop.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                            "32", "--SetDockType", "true", "--expand", "true"});
  QProcessEnvironment env = desktop.environment();
  env.insert(QStringLiteral("HOME"), QDir::homePath());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("AMBREL_TEST_HOST"));
  {
    // Each opening of the menu polls usage: with the vendor off no consent question opens over it.
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
  }
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app.start(testenv::binary(QStringLiteral("ambrel")), {});
  ASSERT_TRUE(app.waitForStarted(30000));
  auto stopApp = qScopeGuard([&app] {
    if (app.state() != QProcess::NotRunning) {
      app.terminate();
      if (!app.waitForFinished(10000)) app.kill();
    }
  });

  const QPoint icon = overlaytest::trayIconCentre(desktop, kReportDeadline);
  ASSERT_GE(icon.x(), 0) << desktop.describe().toStdString();
  const auto openMenu = [&] {
    const int before = menuShownCount();
    desktop.click(icon.x(), icon.y());
    return testenv::waitUntil([&] { return menuShownCount() > before; }, kReportDeadline);
  };

  // The cockpit from the menu, kept focused for 20 s. The app stamps its own records whenever it
  // gets to them, so its times are bounded by what the test saw around them on one clock: open
  // and focused no earlier than the click and no later than its focus record showed, closed no
  // earlier than the keys went and no later than its closing record showed.
  ASSERT_TRUE(openMenu()) << debugLogText().toStdString();
  const QPoint cockpit = menuControl(QStringLiteral("cockpitButton"));
  ASSERT_GE(cockpit.x(), 0);
  QElapsedTimer sinceClick;
  sinceClick.start();
  desktop.click(cockpit.x(), cockpit.y());
  const QString window = desktop.findWindow(QStringLiteral("Cockpit"));
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == window; }, kReportDeadline));
  ASSERT_TRUE(testenv::waitUntil([] { return activityLog().contains("\"st\":\"focus\""); }, kReportDeadline))
      << activityLog().toStdString();
  const double focusSeen = sinceClick.elapsed() / 1000.0;
  QTest::qWait(20'000);  // the user keeps working in the cockpit for 20 s

  // Both Ctrl keys together close it.
  const double keysSent = sinceClick.elapsed() / 1000.0;
  desktop.run(QStringLiteral("xdotool"), {"keydown", "Control_L", "keydown", "Control_R", "keyup", "Control_R", "keyup", "Control_L"});
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() != window; }, kReportDeadline));
  ASSERT_TRUE(testenv::waitUntil([] { return activityLog().contains("\"st\":\"closed\""); }, kReportDeadline))
      << activityLog().toStdString();
  const double closedSeen = sinceClick.elapsed() / 1000.0;
  // A wall-clock stamp against a monotonic span: a few milliseconds of slewing either way.
  const double shortest = keysSent - focusSeen - 0.05;
  const double longest = closedSeen + 0.05;
  const auto within = [&](double seconds) { return seconds >= shortest && seconds <= longest; };

  ASSERT_TRUE(openMenu());
  const QPoint quit = menuControl(QStringLiteral("quit"));
  desktop.click(quit.x(), quit.y());
  ASSERT_TRUE(app.waitForFinished(60000));

  const auto probe = [&](const QStringList& range) {
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(testenv::binary(QStringLiteral("report-probe")), range);
    run.waitForFinished(120000);
    return run.readAllStandardOutput();
  };
  const QByteArray first = probe({"--preset", "today"});
  EXPECT_TRUE(within(probeFigure(first, "cockpitFocus"))) << shortest << " to " << longest << ": " << first.toStdString();
  const double open = probeFigure(first, "cockpitOpen");
  EXPECT_GE(open, probeFigure(first, "cockpitFocus"));
  EXPECT_TRUE(within(open)) << shortest << " to " << longest << ": " << first.toStdString();
  // Read twice over a range that has ended, so that nothing is cut at the moment of reading (today's
  // working hours end at "now" while they last): the same records give the same report.
  const QDateTime ended = QDateTime::currentDateTimeUtc();
  const QStringList closed = {"--from", ended.addSecs(-3600).toString(Qt::ISODateWithMs), "--to",
                              ended.toString(Qt::ISODateWithMs)};
  const QByteArray again = probe(closed);
  EXPECT_TRUE(within(probeFigure(again, "cockpitFocus"))) << shortest << " to " << longest << ": " << again.toStdString();
  EXPECT_EQ(probe(closed).toStdString(), again.toStdString());
}

// Three restored cards woken from their navigator rows run the fake agent, which tells no phase,
// and get nothing typed; the app is quit from the tray and started again, and the other cards are
// left asleep.
class ReportAfterQuitDesktop : public WorkbenchDesktopRig {
 protected:
  static constexpr auto kDeadline = std::chrono::seconds(90);
  // A card as the test follows it: its name, its folder, its agent's session and the first moment
  // the app recorded for it.
  struct Card {
    QString name;
    QString folder;
    QString sessionId;
    double phaseAt = 0;
  };

  void SetUp() override {
    WorkbenchDesktopRig::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(testenv::installFakeAgent());
    QJsonArray slots;
    for (const QString& name : {QStringLiteral("beta"), QStringLiteral("alpha-wt"), QStringLiteral("beta-wt")}) {
      const QString folder = QDir::homePath() + QStringLiteral("/src/") + name;
      ASSERT_TRUE(QDir().mkpath(folder));
      cards_.append({name, QFileInfo(folder).canonicalFilePath(), {}, 0});
      slots.append(QJsonObject{{"name", name}, {"cwd", folder}});
    }
    ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"),
                                   QJsonDocument(QJsonObject{{"slots", slots}}).toJson()));
  }

  void openCockpit() {
    const QPoint cockpit = debuglog::point(debuglog::field(openTrayMenu(kDeadline), QStringLiteral("cockpitButton")));
    ASSERT_GE(cockpit.x(), 0) << debuglog::text().toStdString();
    const qsizetype tabs = debuglog::events(QStringLiteral("cockpit_tabs")).size();
    desktop_.click(cockpit.x(), cockpit.y());
    tabs_ = debuglog::nextEvent(QStringLiteral("cockpit_tabs"), tabs, [](const QString&) { return true; }, kDeadline);
    ASSERT_FALSE(tabs_.isEmpty()) << debuglog::text().toStdString();
  }
  // A click on the card's row wakes it; its agent's session, once the app recorded a phase for it.
  void wake(Card& card) {
    const QRect row = cardRow(card.name, kDeadline);
    ASSERT_TRUE(row.isValid()) << debuglog::events(QStringLiteral("navigator_rows")).join('\n').toStdString();
    desktop_.click(row.center().x(), row.center().y());
    ASSERT_TRUE(testenv::waitUntil([&] { return !(card.sessionId = sessionIn(card.folder)).isEmpty(); }, kDeadline))
        << card.name.toStdString() << " started no agent";
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
          for (const ActivityEvent& e : activityRecords())
            if (e.kind() == ActivityEvent::Kind::phase && e.sessionId == card.sessionId) card.phaseAt = *e.at;
          return card.phaseAt > 0;
        },
        kDeadline))
        << "no phase recorded for " << card.name.toStdString() << ": " << activityLog().toStdString();
  }
  // The session id of the agent running in `folder`, from its own session file.
  static QString sessionIn(const QString& folder) {
    const QDir sessions(QDir::homePath() + QStringLiteral("/.claude/sessions"));
    for (const QString& name : sessions.entryList({QStringLiteral("*.json")}, QDir::Files)) {
      const QJsonObject session = QJsonDocument::fromJson(testenv::readFile(sessions.filePath(name))).object();
      if (session.value("cwd").toString() == folder) return session.value("sessionId").toString();
    }
    return {};
  }
  static QList<ActivityEvent> activityRecords() {
    QList<ActivityEvent> records;
    ActivityRecordReader reader;
    for (const QByteArray& line : activityLog().split('\n'))
      if (auto e = reader.read(std::string_view(line.constData(), static_cast<size_t>(line.size())))) records << *e;
    return records;
  }
  // Clicks the cockpit's tab `tab`.
  void choose(const QString& tab) {
    const QPoint at = debuglog::point(debuglog::field(tabs_, tab));
    ASSERT_GE(at.x(), 0) << tabs_.toStdString();
    desktop_.click(at.x(), at.y());
  }
  // The first report published after the first `seen` that lists every card; empty when none came.
  QString reportListingTheCards(qsizetype seen) const {
    return debuglog::nextEvent(
        QStringLiteral("report_published"), seen,
        [&](const QString& line) {
          for (const Card& card : cards_)
            if (rowOf(line, card.name) < 0) return false;
          return true;
        },
        kDeadline);
  }
  // The index of the row titled `title` in a report_published line, or -1.
  static int rowOf(const QString& line, const QString& title) {
    for (int i = 0; !debuglog::field(line, QStringLiteral("row%1").arg(i)).isEmpty(); ++i)
      if (debuglog::field(line, QStringLiteral("row%1").arg(i)) == title) return i;
    return -1;
  }
  static double counted(const QString& line, const QString& title) {
    return debuglog::field(line, QStringLiteral("row%1-counted").arg(rowOf(line, title))).toDouble();
  }

  QList<Card> cards_;
  QString tabs_;
};

TEST_F(ReportAfterQuitDesktop, TheReportKeepsTheCardsNamesAndCountsNothingAfterTheQuit) {
  ASSERT_TRUE(app_.start(desktop_));
  openCockpit();
  ASSERT_FALSE(HasFatalFailure());
  for (Card& card : cards_) {
    wake(card);
    ASSERT_FALSE(HasFatalFailure());
  }

  // Quit from the tray: every card's process ends with the app, and so does what the report counts.
  const QPoint quit = debuglog::point(debuglog::field(openTrayMenu(kDeadline), QStringLiteral("quit")));
  ASSERT_GE(quit.x(), 0) << debuglog::text().toStdString();
  desktop_.click(quit.x(), quit.y());
  ASSERT_TRUE(testenv::waitUntil([&] { return app_->state() == QProcess::NotRunning; }, kDeadline));
  // The app stamped its end before it was gone: no later than this, on the same wall clock.
  const double gone = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  for (const Card& card : cards_) {
    bool ended = false;
    for (const ActivityEvent& e : activityRecords()) ended |= e.kind() == ActivityEvent::Kind::end && e.sessionId == card.sessionId;
    EXPECT_TRUE(ended) << card.name.toStdString() << "'s session has no end: " << activityLog().toStdString();
  }

  // Started again, the Report tab: the rows read the cards' names and count at most what ran
  // before the quit.
  ASSERT_TRUE(app_.start(desktop_));
  openCockpit();
  ASSERT_FALSE(HasFatalFailure());
  qsizetype seen = debuglog::events(QStringLiteral("report_published")).size();
  choose(QStringLiteral("report"));
  ASSERT_FALSE(HasFatalFailure());
  const QString first = reportListingTheCards(seen);
  ASSERT_FALSE(first.isEmpty()) << "the rows lost the cards' names: "
                                << debuglog::events(QStringLiteral("report_published")).join('\n').toStdString();
  for (const Card& card : cards_) {
    EXPECT_GT(counted(first, card.name), 0) << card.name.toStdString();
    EXPECT_LE(counted(first, card.name), gone - card.phaseAt) << card.name.toStdString() << " counts time after the quit";
  }

  // Shown again later, the report counts the same.
  seen = debuglog::events(QStringLiteral("report_published")).size();
  choose(QStringLiteral("workbench"));
  ASSERT_FALSE(HasFatalFailure());
  choose(QStringLiteral("report"));
  const QString again = reportListingTheCards(seen);
  ASSERT_FALSE(again.isEmpty()) << debuglog::events(QStringLiteral("report_published")).join('\n').toStdString();
  for (const Card& card : cards_) EXPECT_EQ(counted(again, card.name), counted(first, card.name)) << card.name.toStdString();
}

// The named event's lines, oldest first.
QStringList reportEventLines(const QString& name) {
  QStringList found;
  for (const QString& line : debugLogText().split(QLatin1Char('\n')))
    if (line.contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ') + name)) found.append(line);
  return found;
}

// A field of an event line.
QString reportField(const QString& line, const QString& name) {
  const QRegularExpressionMatch match = QRegularExpression(QLatin1Char(' ') + name + QStringLiteral("=\"([^\"]*)\"")).match(line);
  return match.hasMatch() ? match.captured(1) : QString();
}

QPoint reportPointOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint(-1, -1);
}

QByteArray reportRecord(const ActivityEvent& event) { return ActivityRecordWriter::write(event).value_or(QByteArray()) + '\n'; }

QString reportIsoAt(double seconds) { return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC).toString(Qt::ISODate); }

void writeReportTurns(const QString& project, const QString& sessionId, const QList<double>& turns, const QString& model) {
  const QString folder = QDir::homePath() + "/.claude/projects/" + project;
  QDir().mkpath(folder);
  QByteArray bytes;
  for (const double t : turns) {
    bytes += transcripts::user(reportIsoAt(t - 5), "go");
    bytes += transcripts::assistant(reportIsoAt(t), "done", transcripts::usage(2000, 800, 0, 0, 0, 0), model);
  }
  // Each line carries the session's folder, as the agent writes it; the project label comes from it.
  QByteArray withFolder;
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.isEmpty()) continue;
    QJsonObject object = QJsonDocument::fromJson(line).object();
    object.insert("cwd", "/src/" + project.section('-', -1));
    object.insert("sessionId", sessionId);
    withFolder += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
  }
  transcripts::write(folder + "/" + sessionId + ".jsonl", withFolder);
}

// Four sessions over the last three days: two in work groups with priced turns in two models (a
// quota window closes and work resumes two hours after its reset), one more of project alpha and
// one without a transcript, so without a project label; a permission decision, the cockpit's
// states and a session seen outside the cockpit. The time box covers the whole day, every day.
void writeReportFixture(double now) {
  const double t = std::floor((now - 40 * 3600) / 3600) * 3600;
  writeReportTurns("-src-alpha", "S1", {t, t + 1800, t + 3600}, "claude-sonnet-4-5-20250929");
  writeReportTurns("-src-beta", "S2", {t + 7 * 3600, t + 8 * 3600}, "claude-opus-4-5-20251101");
  writeReportTurns("-src-alpha", "S3", {now - 20 * 3600}, "claude-sonnet-4-5-20250929");
  QByteArray log;
  const auto work = [&](const QString& id, double from, double to, const QString& cwd) {
    log += reportRecord(ActivityEvent::phaseChange(from, id, 4000, cwd, ActivityPhase::working, ActivitySource::status));
    log += reportRecord(ActivityEvent::phaseChange(from + (to - from) / 2, id, 4000, cwd, ActivityPhase::handoff, ActivitySource::status));
    log += reportRecord(ActivityEvent::phaseChange(from + (to - from) * 0.75, id, 4000, cwd, ActivityPhase::working, ActivitySource::status));
    log += reportRecord(ActivityEvent::ended(to, id));
  };
  log += reportRecord(ActivityEvent::cockpit(ActivityEvent::CockpitState::open, t - 60));
  log += reportRecord(ActivityEvent::cockpit(ActivityEvent::CockpitState::focus, t - 30));
  work("S1", t, t + 3600, "/src/alpha");
  log += reportRecord(ActivityEvent::decisionOpened(t + 600, "S1", "Bash"));
  log += reportRecord(ActivityEvent::decisionClosed(t + 660, "S1"));
  log += reportRecord(ActivityEvent::cockpit(ActivityEvent::CockpitState::closed, t + 4000));
  log += reportRecord(ActivityEvent::seenFull(t + 5000, "OUT1", 7100, "/src/tools", QStringLiteral("claude")));
  work("S2", t + 7 * 3600, t + 8 * 3600, "/src/beta");
  work("S3", now - 20 * 3600 - 1800, now - 20 * 3600 + 600, "/src/alpha");
  work("S4", now - 3 * 3600, now - 2 * 3600, "/tmp/scratch");
  // The records go to the months they fall in, in time order within each.
  QMap<QString, QList<QByteArray>> months;
  for (const QByteArray& line : log.split('\n')) {
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    if (object.isEmpty()) continue;
    const QString month = QDateTime::fromSecsSinceEpoch(qint64(object.value("at").toDouble()), Qt::UTC).toString("yyyy-MM");
    months[month].append(line);
  }
  const QString folder = QDir::homePath() + "/.ambrel/activity";
  QDir().mkpath(folder);
  for (auto it = months.begin(); it != months.end(); ++it) {
    std::stable_sort(it->begin(), it->end(), [](const QByteArray& a, const QByteArray& b) {
      return QJsonDocument::fromJson(a).object().value("at").toDouble() < QJsonDocument::fromJson(b).object().value("at").toDouble();
    });
    testenv::writeFile(folder + "/" + it.key() + ".jsonl", it->join('\n') + '\n');
  }
  const QString created = reportIsoAt(t - 86400);
  QDir().mkpath(QDir::homePath() + "/.ambrel/groups");
  testenv::writeFile(QDir::homePath() + "/.ambrel/groups/index.json",
                     QStringLiteral(R"([{"id":"g1","name":"Backend","sessionIds":["S1"],"workspaces":[],"createdAt":"%1","colorHex":"2A78D6"},)"
                                    R"({"id":"g2","name":"Frontend","sessionIds":["S2"],"workspaces":[],"createdAt":"%1","colorHex":"EB6834"}])")
                         .arg(created).toUtf8());
  testenv::writeFile(QDir::homePath() + "/.ambrel/report.json",
                     R"({"timebox":{"startMinute":0,"endMinute":1439,"weekdays":[1,2,3,4,5,6,7],"abandonAfter":600}})");
}

// The centre of the cockpit's Report tab: the tab row holds Workbench (chosen, on a fill),
// Sessions and Report; the Report tab's text is the second cluster of text after the fill.
QPoint reportTabIn(const QImage& shot, const QRect& window) {
  const QColor fill = QColor(Theme::Colors::background.light()).darker(105);
  for (int y = window.top() + 4; y < window.top() + 80; ++y) {
    int right = -1;
    for (int x = window.left(); x < window.left() + 300; ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.red() - fill.red()) <= 6 && std::abs(c.green() - fill.green()) <= 6 && std::abs(c.blue() - fill.blue()) <= 6) right = x;
    }
    if (right < 0) continue;
    // A row through the chosen tab's fill: walk right, counting text clusters.
    const int row = y + 8;
    const QColor background = shot.pixelColor(right + 3, row);
    int clusters = 0, start = -1, gap = 0;
    for (int x = right + 2; x < window.left() + 700; ++x) {
      const QColor c = shot.pixelColor(x, row);
      const bool ink = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                           std::abs(c.blue() - background.blue()) > 90;
      if (ink) {
        if (start < 0) start = x;
        gap = 0;
      } else if (start >= 0 && ++gap > 10) {
        if (++clusters == 2) return {(start + x - gap) / 2, row};
        start = -1;
      }
    }
    return {-1, -1};
  }
  return {-1, -1};
}

TEST(ReportDesktop, TheReportTabShowsEverySectionAndFollowsItsBar) {
  DesktopSession desktop;
  const QString failure = desktop.start(1600, 1000);
  if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
  desktop.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                            "32", "--SetDockType", "true", "--expand", "true"});
  const double now = double(QDateTime::currentSecsSinceEpoch());
  writeReportFixture(now);
  QProcessEnvironment env = desktop.environment();
  env.insert(QStringLiteral("HOME"), QDir::homePath());
  env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
  env.insert(QStringLiteral("AMBREL_LOG_DIR"), QDir::homePath() + QStringLiteral("/.ambrel/logs"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("AMBREL_TEST_HOST"));
  {
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
  }
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app.start(testenv::binary(QStringLiteral("ambrel")), {});
  ASSERT_TRUE(app.waitForStarted(30000));
  auto stopApp = qScopeGuard([&app] {
    if (app.state() != QProcess::NotRunning) {
      app.terminate();
      if (!app.waitForFinished(10000)) app.kill();
    }
  });
  const QPoint icon = overlaytest::trayIconCentre(desktop, kReportDeadline);
  ASSERT_GE(icon.x(), 0) << desktop.describe().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] {
    const int before = menuShownCount();
    desktop.click(icon.x(), icon.y());
    return testenv::waitUntil([&] { return menuShownCount() > before; }, std::chrono::seconds(5));
  }, kReportDeadline));
  const QPoint cockpit = menuControl(QStringLiteral("cockpitButton"));
  ASSERT_GE(cockpit.x(), 0);
  desktop.click(cockpit.x(), cockpit.y());
  const QString window = desktop.findWindow(QStringLiteral("Cockpit"));
  ASSERT_FALSE(window.isEmpty());
  const std::optional<QRect> frame = desktop.geometry(window);
  ASSERT_TRUE(frame);

  // 1. The Report tab.
  QPoint tab;
  ASSERT_TRUE(testenv::waitUntil([&] {
    tab = reportTabIn(desktop.screenshot(), *frame);
    return tab.x() >= 0;
  }, kReportDeadline));
  desktop.click(tab.x(), tab.y());
  ASSERT_TRUE(testenv::waitUntil([] { return !reportEventLines("report_controls").isEmpty(); }, kReportDeadline))
      << debugLogText().toStdString();
  const QString controls = reportEventLines("report_controls").last();

  // The range's list opens as one more window the X server shows; keys typed before it is up
  // would go to the closed picker.
  const auto shownWindows = [&] {
    return desktop.run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "."}).split('\n', Qt::SkipEmptyParts).size();
  };
  const auto openRange = [&](const QPoint& at) {
    const qsizetype shown = shownWindows();
    desktop.click(at.x(), at.y());
    return testenv::waitUntil([&] { return shownWindows() > shown; }, kReportDeadline);
  };

  // 2. Last 7 days: one more report, at least the debounce after the pick.
  const auto published = [] { return reportEventLines("report_published").size(); };
  ASSERT_TRUE(testenv::waitUntil([&] { return published() >= 2; }, kReportDeadline));
  QTest::qWait(1500);
  qsizetype before = published();
  const QPoint range = reportPointOf(reportField(controls, "range"));
  ASSERT_TRUE(openRange(range)) << "the range's list did not open";
  QElapsedTimer picked;
  desktop.run(QStringLiteral("xdotool"), {"key", "Down", "Down", "Down", "Return"});
  picked.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return published() > before; }, kReportDeadline));
  EXPECT_GE(picked.elapsed(), 250);
  QTest::qWait(1500);
  EXPECT_EQ(published(), before + 1);
  EXPECT_EQ(reportField(reportEventLines("report_sections").last(), "members"),
            "kpis,timelineSection,windowDeadTimeSection,insightsSection,modelsSection,groupsSection,sessionsSection,"
            "outOfScopeSection,honestyFooter");
  EXPECT_EQ(reportField(reportEventLines("report_published").last(), "rows"), "4");
  const QImage shot = desktop.screenshot();
  EXPECT_FALSE(overlaytest::colorBands(shot, *frame, Theme::Colors::allow.light(), 3, 6).empty()) << "working bars";

  // The search, typed 50 ms a key: one more report, of the two alpha sessions.
  before = published();
  const QPoint search = reportPointOf(reportField(controls, "search"));
  desktop.click(search.x(), search.y());
  desktop.run(QStringLiteral("xdotool"), {"type", "--delay", "50", "alp"});
  ASSERT_TRUE(testenv::waitUntil([&] { return published() > before; }, kReportDeadline));
  QTest::qWait(1500);
  EXPECT_EQ(published(), before + 1);
  EXPECT_EQ(reportField(reportEventLines("report_published").last(), "rows"), "2");

  // 3. The time box ends at 17:00.
  before = published();
  const int sheets = int(reportEventLines("report_timebox_shown").size());
  const QPoint timebox = reportPointOf(reportField(controls, "timebox"));
  desktop.click(timebox.x(), timebox.y());
  ASSERT_TRUE(testenv::waitUntil([&] { return reportEventLines("report_timebox_shown").size() > sheets; }, kReportDeadline));
  const QString sheet = reportEventLines("report_timebox_shown").last();
  const QPoint end = reportPointOf(reportField(sheet, "end"));
  // Into the end's hour: six steps down from 23, then the minutes to 00.
  desktop.click(end.x() - 16, end.y());
  desktop.run(QStringLiteral("xdotool"), {"key", "--delay", "60", "Down", "Down", "Down", "Down", "Down", "Down", "Tab"});
  desktop.run(QStringLiteral("xdotool"), {"type", "--delay", "80", "00"});
  // The click reaches the app after the keys typed before it: the save reads the minutes typed.
  const QPoint save = reportPointOf(reportField(sheet, "save"));
  desktop.click(save.x(), save.y());
  ASSERT_TRUE(testenv::waitUntil([] {
    QFile file(QDir::homePath() + "/.ambrel/report.json");
    return file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).object().value("timebox").toObject().value("endMinute").toInt() == 1020;
  }, kReportDeadline));
  ASSERT_TRUE(testenv::waitUntil([&] { return published() > before; }, kReportDeadline));

  // 4. Custom starts from the last seven days: the report keeps its rows.
  before = published();
  ASSERT_TRUE(openRange(range)) << "the range's list did not open";
  desktop.run(QStringLiteral("xdotool"), {"key", "Down", "Down", "Return"});
  ASSERT_TRUE(testenv::waitUntil([&] { return published() > before; }, kReportDeadline));
  EXPECT_EQ(reportField(reportEventLines("report_published").last(), "rows"), "2") << "the search still holds";
  EXPECT_FALSE(reportField(reportEventLines("report_sections").last(), "members").isEmpty()) << "no empty-range box";
  ASSERT_FALSE(reportEventLines("report_custom_range").isEmpty());
  const QStringList custom = reportField(reportEventLines("report_custom_range").last(), "range").split(',');
  ASSERT_EQ(custom.size(), 2);
  // The app chose the last seven days at some moment between the fixture's clock read and the end
  // it gives: a midnight between the two moves the start by a day.
  const auto lastSevenOf = [](double moment) { return qint64(std::floor(moment / 86400) * 86400 - 6 * 86400); };
  const qint64 from = custom[0].toLongLong();
  EXPECT_TRUE(from == lastSevenOf(now) || from == lastSevenOf(custom[1].toDouble()))
      << from << " is not the Last 7 start of " << qint64(now) << " nor of " << custom[1].toStdString();
  EXPECT_NEAR(custom[1].toDouble(), now, 600) << "and its end";
  EXPECT_TRUE(reportField(reportEventLines("report_custom_range").last(), "shown").contains(QLatin1Char('/')));
}

}  // namespace
