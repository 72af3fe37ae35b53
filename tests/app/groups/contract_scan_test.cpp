#include "groups/contract_scan.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "conflict_test_support.h"
#include "groups/work_group_store.h"
#include "support/test_env.h"

using conflicttest::summary;
using grouptest::AgentSocket;
using grouptest::live;

namespace {

const QString kRemovedBody = QStringLiteral("export function fetchUser(id) {\n  return db.get(id)\n}\n");

// Two sessions in one real folder; the author's last edit removed `fetchUser` from api.ts while
// two other files still call it.
class ContractScanTest : public ::testing::Test, protected conflicttest::DetectorFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testenv::writeFile(project_ + "/api.ts", "export const version = 2\n"));
    ASSERT_TRUE(testenv::writeFile(project_ + "/view.ts", "fetchUser(1)\n"));
    ASSERT_TRUE(testenv::writeFile(project_ + "/list.ts", "items.map(id => fetchUser(id))\n"));
    transcripts::write(conflicttest::transcriptPath(author_),
                       conflicttest::editOf(project_ + "/api.ts", kRemovedBody, QStringLiteral("export const version = 2\n")));
    transcripts::write(conflicttest::transcriptPath(peer_), {});
    a_ = agent(author_, std::nullopt);
    b_ = agent(peer_, QStringLiteral("bruno"));
  }

  LiveSession agent(const QString& id, std::optional<QString> name) {
    LiveSession s = live(id, project_, std::move(name));
    s.messagingSocketPath = sockets_.path() + u'/' + id.right(6) + QStringLiteral(".sock");
    listeners_[id] = std::make_unique<AgentSocket>(*s.messagingSocketPath);
    return s;
  }
  QStringList heard(const QString& id) {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QStringList texts;
    for (const QJsonObject& line : listeners_.at(id)->lines()) texts.append(line["message"].toObject()["content"].toString());
    return texts;
  }
  // One refresh with both sessions active, and its scan's result applied.
  void scan(const QList<LiveSession>& sessions) {
    QSignalSpy applied(detector.get(), &ConflictDetector::contractScanApplied);
    refresh(sessions);
    ASSERT_TRUE(testenv::waitUntil([&] { return applied.count() == 1; }, testenv::kSlowWait));
  }
  void refresh(const QList<LiveSession>& sessions) {
    QList<SessionSummary> summaries;
    for (const LiveSession& s : sessions) summaries.append(summary(s.sessionId, now(), {}));
    detector->refresh(sessions, summaries);
  }
  void slowSearch(int seconds) {
    const QString path = folder + QStringLiteral("/slow-grep");
    ASSERT_TRUE(testenv::writeFile(path, QStringLiteral("#!/bin/sh\nsleep %1\nexec /usr/bin/grep \"$@\"\n").arg(seconds).toUtf8()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ConflictDetector::Options options;
    options.now = clock.function();
    options.announcedFile = memoryFile;
    options.search.program = path;
    detector = std::make_unique<ConflictDetector>(options);
  }

  QString project_ = folder + QStringLiteral("/p");
  QString author_ = conflicttest::uniqueId(QStringLiteral("author0123456789"));
  QString peer_ = conflicttest::uniqueId(QStringLiteral("peer"));
  // In the test's home, which goes however the test ends; short enough for the sockets' paths.
  QTemporaryDir sockets_{testenv::home() + QStringLiteral("/cs-XXXXXX")};
  std::map<QString, std::unique_ptr<AgentSocket>> listeners_;
  LiveSession a_, b_;
};

TEST_F(ContractScanTest, ABreakCountsAfterTwoScansAndIsToldOnceAnHour) {
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  detector->setWorkGroups(&groups);
  const WorkGroup group = groups.create(QStringLiteral("Team ") + author_, {a_});
  const QString events = groups.root() + u'/' + group.id + QStringLiteral("/EVENTS.md");
  scan({a_, b_});
  EXPECT_TRUE(detector->contractBreaks().isEmpty());
  EXPECT_EQ(detector->pendentes(), QSet<QString>{"contract|" + project_ + "/api.ts|fetchUser"});
  EXPECT_TRUE(heard(peer_).isEmpty());

  clock.advance(3);
  scan({a_, b_});
  ASSERT_EQ(detector->contractBreaks().size(), 1);
  const ContractBreak broken = detector->contractBreaks().first();
  EXPECT_EQ(broken.symbol, QStringLiteral("fetchUser"));
  EXPECT_EQ(broken.sessionId, author_);
  EXPECT_EQ(broken.stillUsedIn.size(), 2);
  const QString label = u'#' + author_.left(8);
  ASSERT_EQ(heard(peer_).size(), 1);
  const QString notice = heard(peer_).first();
  EXPECT_TRUE(notice.startsWith(QStringLiteral(
                  "[ambrel: heads-up from the app, not from your user. No reply needed.]\nAnother live session (") +
              label + QStringLiteral(") removed `fetchUser` from api.ts, and it is still referenced in: ")))
      << notice.toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral("list.ts")) && notice.contains(QStringLiteral("view.ts")));
  EXPECT_TRUE(notice.endsWith(QStringLiteral(
      ".\nIf your current work depends on it, check before you build \u2014 this is the kind of break the compiler "
      "finds after the fact.")));
  EXPECT_TRUE(heard(author_).isEmpty());
  const QString entry = label + QStringLiteral(" removed `fetchUser` from `api.ts` (still referenced in 2 file(s))");
  EXPECT_EQ(QString::fromUtf8(testenv::readFile(events)).count(entry), 1);

  clock.advance(3);
  scan({a_, b_});
  EXPECT_EQ(detector->contractBreaks().size(), 1);
  EXPECT_EQ(heard(peer_).size(), 1);
  EXPECT_EQ(QString::fromUtf8(testenv::readFile(events)).count(entry), 1);
}

TEST_F(ContractScanTest, NoBreakWhenTheNameLivesOnOrNobodyUsesIt) {
  // Declared again in another file the author edited.
  transcripts::append(conflicttest::transcriptPath(author_),
                      conflicttest::editOf(project_ + "/users.ts", "x", "export function fetchUser(id) {}"));
  ASSERT_TRUE(testenv::writeFile(project_ + "/users.ts", "export function fetchUser(id) {}\n"));
  scan({a_, b_});
  clock.advance(3);
  scan({a_, b_});
  EXPECT_TRUE(detector->pendentes().isEmpty());

  // Sessions in different folders are not scanned at all.
  LiveSession elsewhere = b_;
  elsewhere.cwd = folder;
  scan({a_, elsewhere});
  EXPECT_TRUE(detector->pendentes().isEmpty());
}

TEST_F(ContractScanTest, OneActiveSessionClearsAtOnceAndALateScanConfirmsNothing) {
  slowSearch(1);
  scan({a_, b_});
  ASSERT_EQ(detector->pendentes().size(), 1);
  // The next scan is slow; the main thread keeps its pace meanwhile.
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  QElapsedTimer elapsed;
  elapsed.start();
  QSignalSpy applied(detector.get(), &ConflictDetector::contractScanApplied);
  clock.advance(3);
  refresh({a_, b_});
  ASSERT_TRUE(detector->contractScanRunning());
  refresh({a_});  // only one active session now
  EXPECT_TRUE(detector->pendentes().isEmpty());
  EXPECT_TRUE(detector->contractBreaks().isEmpty());
  ASSERT_TRUE(testenv::waitUntil([&] { return applied.count() == 1; }, testenv::kSlowWait));
  EXPECT_GE(ticks, elapsed.elapsed() / 10 / 4) << ticks << " ticks in " << elapsed.elapsed() << " ms";
  EXPECT_TRUE(detector->contractBreaks().isEmpty());
  EXPECT_EQ(detector->pendentes().size(), 1);
  EXPECT_TRUE(heard(peer_).isEmpty());
}

TEST(ContractScanValues, ConfirmedBreaksKeepTheirOrder) {
  const ContractBreak one{"s", "/p/a.ts", "alpha", {"/p/x.ts"}}, two{"s", "/p/b.ts", "beta", {"/p/y.ts"}};
  EXPECT_EQ(ContractScan::key(one), QStringLiteral("contract|/p/a.ts|alpha"));
  EXPECT_EQ(ContractScan::confirmadas({one, two}, {"contract|/p/b.ts|beta", "contract|/p/a.ts|alpha"}),
            (QList<ContractBreak>{one, two}));
  EXPECT_EQ(ContractScan::confirmadas({one, two}, {"contract|/p/b.ts|beta"}), QList<ContractBreak>{two});
}

}  // namespace
