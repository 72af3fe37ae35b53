// Times the broadcast sheet and the outside-sessions bar over a real cockpit store.
//
// Sheet: 500 running shell cards in 60 folders of 20 projects, shown by the real sheet. One
// keystroke in its search field (typed with QTest, then the posted layout and paint events run)
// recomputes the visible rows and their sections and re-lays the list. The list's pooled row
// widgets are counted: none may be destroyed, and a row on screen across a keystroke keeps its own.
//
// Bar: 100 outside agent sessions (real `sleep` processes described by session files, hosted by
// this process as their terminal), the bar expanded. Each store tick is run to its end, then the
// bar's refresh on the main thread is timed; the host finder must walk no process tree after the
// first tick.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_typing.h"
#include "cockpit/live_matching.h"
#include "cockpit/external_session_chip.h"
#include "cockpit/view/external_sessions_bar.h"
#include "cockpit/view/walkie_talkie_row_view.h"
#include "cockpit/view/walkie_talkie_sheet.h"
#include "groups/conflict_detector.h"
#include "groups/work_group_store.h"
#include "live/session_host_finder.h"
#include "live/session_registry.h"
#include "worktrees/workspace_store.h"
#include "cockpit/resumable_session.h"
#include "vault/user_stores.h"

namespace {

constexpr int kRows = 500;
constexpr int kProjects = 20;
constexpr int kFolders = 60;
constexpr int kOutside = 100;

bool waitFor(const std::function<bool()>& holds, int deadlineMs = 120000) {
  QElapsedTimer timer;
  timer.start();
  while (!holds()) {
    if (timer.elapsed() > deadlineMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

void printFigures(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%s: median %.3f ms, p99 %.3f ms, max %.3f ms (%zu samples, load %s)\n", what, ms[ms.size() / 2],
              ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back(), ms.size(), qPrintable(loadAverage()));
}

// 100 runs of `work`, each timed on its own, in milliseconds.
std::vector<double> timedRounds(const std::function<void()>& work) {
  std::vector<double> ms;
  for (int round = 0; round < 100; ++round) {
    QElapsedTimer timer;
    timer.start();
    work();
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  return ms;
}

bool tick(CockpitStore& store) {
  bool finished = false;
  store.live().resolve([&finished] { finished = true; });
  return waitFor([&] { return finished; });
}

// The folders the cards open in: folder k belongs to project k % 20, each project registered.
QStringList makeFolders(WorkspaceStore& workspaces) {
  QStringList folders;
  for (int project = 0; project < kProjects; ++project) {
    const QString root = QDir::home().filePath(QStringLiteral("src/project-%1").arg(project));
    QDir().mkpath(root);
    if (!workspaces.addProject(root)) std::fprintf(stderr, "project %d not registered\n", project);
  }
  for (int folder = 0; folder < kFolders; ++folder) {
    const QString path =
        QDir::home().filePath(QStringLiteral("src/project-%1/folder-%2").arg(folder % kProjects).arg(folder));
    QDir().mkpath(path);
    folders.append(path);
  }
  return folders;
}

bool openShells(CockpitStore& store) {
  const QStringList folders = makeFolders(store.userStores().workspaces);
  int next = 0;
  store.births().pickFolder = [&](const QString&) -> std::optional<QString> { return folders[next % kFolders]; };
  for (next = 0; next < kRows; ++next) {
    store.births().newShell();
  }
  store.births().pickFolder = nullptr;
  return waitFor([&] { return store.typing().broadcastableSessions().size() == kRows; });
}

// Where a keystroke's model time goes: the rows built from the store, the search, the sections.
void printBreakdown(WalkieTalkieModel& model, const QString& typed) {
  std::vector<double> build, search, sections;
  QStringList listed;  // rows listed for each prefix typed
  for (int round = 0; round < 20; ++round) {
    for (qsizetype length = 1; length <= typed.size(); ++length) {
      model.query = typed.left(length);
      QElapsedTimer timer;
      timer.start();
      const QList<WalkieRow> all = model.allRows();
      build.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      const QList<WalkieRow> visible = model.visibleRows(all);
      search.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      const QList<WalkieProjectSection> grouped = model.groupedSections(visible);
      sections.push_back(double(timer.nsecsElapsed()) / 1e6);
      if (round == 0) listed.append(QString::number(visible.size()));
    }
  }
  model.query.clear();
  std::printf("  rows listed as \"%s\" is typed: %s\n", qPrintable(typed), qPrintable(listed.join(QLatin1Char(' '))));
  printFigures("  of which allRows", build);
  printFigures("  of which visibleRows", search);
  printFigures("  of which groupedSections", sections);
}

int benchSheet() {
  CockpitStore store;
  if (!openShells(store)) {
    std::fprintf(stderr, "only %lld of %d shell cards ran\n", static_cast<long long>(store.typing().broadcastableSessions().size()),
                 kRows);
    return 1;
  }
  WalkieTalkieSheet sheet(&store);
  sheet.show();
  waitFor([&] { return sheet.isVisible(); });
  QCoreApplication::processEvents();

  // The list gives widgets only to the rows on screen, from a pool that never destroys one. Every
  // pool widget is watched; a row on screen before and after a keystroke must keep its widget.
  int destroyed = 0;
  for (WalkieTalkieRowView* view : sheet.listView()->findChildren<WalkieTalkieRowView*>())
    QObject::connect(view, &QObject::destroyed, [&destroyed] { ++destroyed; });
  const QList<CockpitSession*> cards = store.typing().broadcastableSessions();
  auto placedViews = [&] {
    QHash<QUuid, WalkieTalkieRowView*> placed;
    for (const CockpitSession* card : cards)
      if (WalkieTalkieRowView* view = sheet.rowView(card->id())) placed.insert(card->id(), view);
    return placed;
  };
  if (placedViews().isEmpty()) {
    std::fprintf(stderr, "no row widget on screen\n");
    return 1;
  }
  const int madeBefore = sheet.rowViewsMade();

  // Typed letter by letter, then erased letter by letter: every keystroke narrows or widens the list.
  // The cards are named after their folders ("folder-12", "folder-12 2"...): "folder-" lists all of
  // them, "folder-1" 11 folders' cards, "folder-12" one folder's.
  const QString typed = QStringLiteral("folder-12");
  std::vector<double> ms;
  std::vector<double> refreshMs;  // the key's own handling: the sheet's refresh, before the layout runs
  QLineEdit* search = sheet.searchField();
  search->setFocus();
  int replaced = 0;
  int kept = 0;       // rows on screen before and after a keystroke, summed over the keystrokes
  int mostPlaced = 0;  // the most rows on screen at once
  for (int round = 0; round < 20; ++round) {
    auto keystroke = [&](const std::function<void()>& press) {
      const QHash<QUuid, WalkieTalkieRowView*> before = placedViews();
      QElapsedTimer timer;
      timer.start();
      press();
      refreshMs.push_back(double(timer.nsecsElapsed()) / 1e6);
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
      for (auto it = before.cbegin(); it != before.cend(); ++it) {
        WalkieTalkieRowView* now = sheet.rowView(it.key());
        if (!now) continue;
        ++kept;
        if (now != it.value()) ++replaced;
      }
      mostPlaced = std::max(mostPlaced, int(placedViews().size()));
    };
    for (QChar letter : typed) keystroke([&] { QTest::keyClick(search, letter.toLatin1()); });
    for (qsizetype index = 0; index < typed.size(); ++index)
      keystroke([&] { QTest::keyClick(search, Qt::Key_Backspace); });
  }
  if (!search->text().isEmpty()) std::fprintf(stderr, "the search field holds \"%s\"\n", qPrintable(search->text()));
  printFigures("sheet keystroke (search, rows, sections, list relaid; 500 shell cards)", ms);
  std::printf("sheet row widgets: %d made before typing, %d made while typing, %d destroyed, %d replaced of %d kept on "
              "screen; at most %d rows on screen\n",
              madeBefore, sheet.rowViewsMade() - madeBefore, destroyed, replaced, kept, mostPlaced);
  printFigures("  of which the key event and the sheet's refresh", refreshMs);
  printBreakdown(sheet.model(), typed);
  sheet.hide();
  return destroyed == 0 && replaced == 0 && kept > 0 ? 0 : 1;
}

// A `sleep` described by a session file of its own, as an agent started in a terminal writes it.
std::unique_ptr<QProcess> startOutside(int index, const QString& cwd) {
  auto process = std::make_unique<QProcess>();
  process->start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
  if (!process->waitForStarted()) return nullptr;
  const qint32 pid = qint32(process->processId());
  const QDateTime started = SessionRegistry::processStart(pid).value_or(QDateTime::currentDateTime());
  const QJsonObject record{{"pid", pid},
                           {"sessionId", QStringLiteral("outside-%1").arg(index)},
                           {"cwd", cwd},
                           {"startedAt", started.toMSecsSinceEpoch()},
                           {"kind", "interactive"},
                           {"name", QStringLiteral("outside work %1").arg(index)}};
  const QString folder = QDir::home().filePath(QStringLiteral(".claude/sessions"));
  QDir().mkpath(folder);
  QFile file(folder + QStringLiteral("/%1.json").arg(pid));
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson(QJsonDocument::Compact)) < 0)
    return nullptr;
  return process;
}

int benchBar() {
  // This process is the sleeps' parent: it stands for the terminal application that hosts them.
  const qint32 terminal = qint32(::getpid());
  SessionHostFinder::setWindowOwners([terminal] { return QHash<qint32, QString>{{terminal, QStringLiteral("Bench Term")}}; });
  std::vector<std::unique_ptr<QProcess>> outside;
  const QString cwd = QDir::home().filePath(QStringLiteral("outside"));
  QDir().mkpath(cwd);
  for (int index = 0; index < kOutside; ++index) {
    outside.push_back(startOutside(index, cwd));
    if (!outside.back()) {
      std::fprintf(stderr, "outside session %d did not start\n", index);
      return 1;
    }
  }
  int status = 0;
  {
    CockpitStore store;
    QWidget window;
    window.resize(1200, 160);
    auto* bar = new ExternalSessionsBar(&store, ConflictDetector::shared(), true, &window);
    window.show();
    const bool seen = waitFor([&] {
      tick(store);
      return store.live().externalSessions().size() == kOutside;
    });
    if (!seen) {
      std::fprintf(stderr, "the store sees %lld outside sessions\n", static_cast<long long>(store.live().externalSessions().size()));
      status = 1;
    } else {
      QCoreApplication::processEvents();
      bar->refresh();  // the first refresh finds the hosts
      const int searchesAfterFirst = SessionHostFinder::searchCount();
      std::vector<double> ms;
      for (int round = 0; round < 100; ++round) {
        tick(store);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        bar->refresh();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
      }
      printFigures("outside bar refresh per store tick (100 outside sessions, expanded)", ms);
      // The chips' model alone: hosts, fork check, conflicts and group of each outside session.
      printFigures("  of which the chips' model", timedRounds([&] {
                     ExternalSessionChip::makeAll(store.live().externalSessions(), store.userStores().groups,
                                                  ConflictDetector::shared());
                   }));
      QList<qint32> pids;
      for (const LiveSession& live : store.live().externalSessions()) pids.append(live.pid);
      printFigures("    of which the hosts (one /proc read per session and per terminal)",
                   timedRounds([&] { SessionHostFinder::hosts(pids); }));
      printFigures("    of which the fork checks (transcript lookups)", timedRounds([&] {
                     for (const LiveSession& live : store.live().externalSessions()) ResumableSession::canResume(live.sessionId, live.cwd);
                   }));
      const std::vector<double> listing = timedRounds([&] {
        if (store.live().externalSessions().size() != kOutside) status = 1;
      });
      printFigures("  of which the store's list of outside sessions", listing);
      const int walks = SessionHostFinder::searchCount() - searchesAfterFirst;
      std::printf("outside bar: %lld chips, %d host searches after the first tick\n",
                  static_cast<long long>(bar->chips().size()), walks);
      if (walks != 0 || bar->chips().size() != kOutside) status = 1;
    }
  }
  for (const auto& process : outside) {
    process->kill();
    process->waitForFinished();
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int sheet = benchSheet();
  const int bar = benchBar();
  return sheet || bar ? 1 : 0;
}
