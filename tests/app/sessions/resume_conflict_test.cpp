#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>
#include <csignal>

#include "sessions/resume_conflict.h"
#include "sessions/session_registry.h"
#include "support/localization_manager.h"
#include "support/test_env.h"

namespace {

struct Agent {
  explicit Agent(const QString& script) {
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    process.waitForStarted();
    session.pid = static_cast<qint32>(process.processId());
    session.sessionId = QStringLiteral("live-1");
    session.cwd = QStringLiteral("/home/ana/src/billing");
    session.startedAt = *SessionRegistry::processStart(session.pid);
  }
  ~Agent() {
    process.kill();
    process.waitForFinished();
  }
  QProcess process;
  LiveSession session;
};

struct Outcome {
  std::optional<bool> gone;
  qint64 elapsedMs = 0;
};

Outcome terminate(const LiveSession& session, double timeout) {
  Outcome outcome;
  QElapsedTimer clock;
  clock.start();
  ResumeConflict::terminate(session, timeout, [&](bool gone) {
    outcome.gone = gone;
    outcome.elapsedMs = clock.elapsed();
  });
  testenv::waitUntil([&] { return outcome.gone.has_value(); }, std::chrono::seconds(20));
  return outcome;
}

}  // namespace

TEST(ResumeConflict, AlertNamesTheFolderAndPidAndMapsKeys) {
  LiveSession session;
  session.pid = 4242;
  session.cwd = QStringLiteral("/home/ana/src/billing");
  auto alert = ResumeConflict::makeAlert(session);
  EXPECT_EQ(alert->icon(), QMessageBox::Warning);
  EXPECT_EQ(alert->text(), localized(QStringLiteral("Resume Live Title")));
  EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("billing")));
  EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("4242")));
  session.name = QStringLiteral("Invoices");
  EXPECT_TRUE(ResumeConflict::makeAlert(session)->informativeText().contains(QStringLiteral("Invoices")));

  const auto answer = [&](Qt::Key key) {
    auto box = ResumeConflict::makeAlert(session);
    box->show();
    QTest::keyClick(box.get(), key);
    return ResumeConflict::decisionOf(*box);
  };
  EXPECT_EQ(answer(Qt::Key_Escape), ResumeConflict::Decision::cancel);
  EXPECT_EQ(answer(Qt::Key_Return), ResumeConflict::Decision::fork);

  auto box = ResumeConflict::makeAlert(session);
  box->show();
  for (QAbstractButton* button : box->buttons())
    if (button->text() == localized(QStringLiteral("Resume Takeover Button"))) button->click();
  EXPECT_EQ(ResumeConflict::decisionOf(*box), ResumeConflict::Decision::takeOver);
}

TEST(ResumeConflict, TerminateWaitsForAProcessThatExitsSoon) {
  Agent agent(QStringLiteral("trap 'sleep 0.3; exit 0' TERM; while :; do sleep 0.02; done"));
  const Outcome outcome = terminate(agent.session, 5);
  ASSERT_TRUE(outcome.gone);
  EXPECT_TRUE(*outcome.gone);
  EXPECT_GE(outcome.elapsedMs, 250);
  EXPECT_LT(outcome.elapsedMs, 2500);
}

TEST(ResumeConflict, TerminateGivesUpOnAProcessThatIgnoresTheSignal) {
  Agent agent(QStringLiteral("trap '' TERM; while :; do sleep 0.05; done"));
  const Outcome outcome = terminate(agent.session, 2);
  ASSERT_TRUE(outcome.gone);
  EXPECT_FALSE(*outcome.gone);
  EXPECT_GE(outcome.elapsedMs, 2000);
  EXPECT_LT(outcome.elapsedMs, 6000);
  EXPECT_EQ(::kill(agent.session.pid, 0), 0);  // no stronger signal was sent
}

TEST(ResumeConflict, EndedOrReusedProcessIsNeverSignalled) {
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ended.waitForFinished();
  LiveSession gone;
  gone.pid = static_cast<qint32>(ended.processId());
  EXPECT_EQ(terminate(gone, 5).gone, true);

  // The pid now names a process that started long after the session's own.
  Agent other(QStringLiteral("exec sleep 30"));
  LiveSession stale = other.session;
  stale.startedAt = stale.startedAt.addSecs(-3600);
  EXPECT_EQ(terminate(stale, 5).gone, true);
  EXPECT_EQ(::kill(other.session.pid, 0), 0);

  LiveSession init;
  init.pid = 1;
  EXPECT_EQ(terminate(init, 5).gone, false);
}
