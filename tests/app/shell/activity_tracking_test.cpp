// The composition root and the activity recorder: a card's agent is recorded as a session of the
// cockpit under its card's name, a Stop event through the real hook socket marks its turn as ended,
// each pass of the recorder updates the fleet's waiting count, and the quit ends the card's session.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cockpit/view/cockpit_overlay_controller.h"
#include "report/activity_record_reader.h"
#include "report/session_activity_recorder.h"
#include "live/session_registry.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "support/card_fixture.h"
#include "support/hook_client.h"
#include "report/activity_world.h"
#include "shell/app_container.h"
#include "support/test_env.h"

namespace {

using testenv::kSlowWait;

// The first record of the session of that kind (and phase, for a phase record).
std::optional<ActivityEvent> sessionRecord(const QString& sessionId, ActivityEvent::Kind kind, const char* phase = nullptr) {
  ActivityRecordReader reader;
  const QString folder = QDir::homePath() + "/.ambrel/activity";
  for (const QString& name : QDir(folder).entryList({"*.jsonl"}, QDir::Files, QDir::Name))
    for (const QByteArray& line : testenv::readFile(folder + "/" + name).split('\n')) {
      const auto e = reader.read(std::string_view(line.constData(), static_cast<size_t>(line.size())));
      if (e && e->kind() == kind && e->sessionId == sessionId && (!phase || e->rawPhase == phase)) return e;
    }
  return std::nullopt;
}

std::optional<ActivityEvent> phaseRecord(const QString& sessionId, const char* phase) {
  return sessionRecord(sessionId, ActivityEvent::Kind::phase, phase);
}

class ActivityTrackingTest : public CardFixture {};

PendingDecision decision(const QString& sessionId, const QString& tool) {
  PendingDecision d;
  d.sessionId = sessionId;
  d.toolName = tool;
  return d;
}

LiveSession live(qint32 pid, const QString& id, std::optional<LiveSession::Status> status) {
  LiveSession s;
  s.pid = pid;
  s.sessionId = id;
  s.status = status;
  return s;
}

}  // namespace

TEST_F(ActivityTrackingTest, ACardsAgentIsRecordedItsStopEventReachesTheRecorderAndTheQuitEndsIt) {
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QTemporaryDir noHelper;
  AppContainer container(noHelper.path());
  ASSERT_NE(container.activity(), nullptr);
  EXPECT_EQ(container.activity()->directory(), QDir::homePath() + "/.ambrel/activity");
  EXPECT_TRUE(container.activity()->isStarted());

  // A card opened in the cockpit the way the user opens one: in a folder picked for it.
  CockpitStore& store = container.cockpitOverlay()->store();
  store.births().pickFolder = [this](const QString&) -> std::optional<QString> { return folder_; };
  store.births().newSession(AmbrelConfig::off());
  ASSERT_EQ(store.registry().sessions().size(), 1);
  CockpitSession& card = *store.registry().sessions().first();
  ASSERT_TRUE(startAndWaitForAgent(card));
  const pid_t pid = card.terminal()->processId();
  const QString sessionFile = SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(pid);
  QJsonObject session = QJsonDocument::fromJson(testenv::readFile(sessionFile)).object();
  const QString sessionId = session.value("sessionId").toString();
  ASSERT_FALSE(sessionId.isEmpty());

  // The fake tells neither status nor tempo. The phase carries the card's name, as the agent's
  // session file has it.
  ASSERT_TRUE(testenv::waitUntil([&] { return phaseRecord(sessionId, "unknown").has_value(); }, kSlowWait));
  ASSERT_FALSE(session.value("name").toString().isEmpty());
  EXPECT_EQ(phaseRecord(sessionId, "unknown")->name, session.value("name").toString());
  overlaytest::HookClient stop(QJsonObject{{"hook_event_name", "Stop"},
                                           {"session_id", sessionId},
                                           {"cwd", folder_},
                                           {"transcript_path", ""}},
                               false);
  ASSERT_TRUE(stop.connected());
  ASSERT_TRUE(testenv::waitUntil([&] { return phaseRecord(sessionId, "handoff").has_value(); }, kSlowWait));
  EXPECT_EQ(phaseRecord(sessionId, "handoff")->source, ActivitySource::stop);

  // Waiting in the agent's own prompt adds one to the fleet count.
  EXPECT_EQ(container.fleetWaiting().count(), 0);
  session.insert("status", "waiting");
  ASSERT_TRUE(testenv::writeFile(sessionFile, QJsonDocument(session).toJson(QJsonDocument::Compact)));
  EXPECT_TRUE(testenv::waitUntil([&] { return container.fleetWaiting().count() == 1; }, kSlowWait));

  // The quit ends every card's process, at an instant after every pass the recorder made: the
  // recorder ends the card's session then, so that a report read later counts nothing after it.
  const QDateTime quitAt = QDateTime::currentDateTime().addSecs(3600);
  store.clock = [quitAt] { return quitAt; };
  store.terminateAll();
  ASSERT_TRUE(testenv::waitUntil([&] { return sessionRecord(sessionId, ActivityEvent::Kind::end).has_value(); }, kSlowWait));
  EXPECT_EQ(sessionRecord(sessionId, ActivityEvent::Kind::end)->at, double(quitAt.toMSecsSinceEpoch()) / 1000.0);
}

TEST(ActivityWorld, PendingToolsKeepTheFirstDecisionOfEachSession) {
  const auto tools = ActivityWorld::pendingTools(
      {decision("A", "Bash"), decision("B", "Edit"), decision("A", "Write"), decision("", "Read")});
  EXPECT_EQ(tools, (QHash<QString, QString>{{"A", "Bash"}, {"B", "Edit"}}));
}

TEST(ActivityWorld, OnlyOurWaitingSessionsWithoutADecisionCount) {
  using S = LiveSession::Status;
  const QList<LiveSession> sessions{live(1, "ours-waiting", S::waiting), live(2, "ours-decision", S::waiting),
                                    live(3, "outside-waiting", S::waiting), live(4, "ours-busy", S::busy),
                                    live(5, "ours-unknown", std::nullopt)};
  EXPECT_EQ(ActivityWorld::waitingCount(sessions, {1, 2, 4, 5}, {{"ours-decision", "Bash"}}), 1);
  EXPECT_EQ(ActivityWorld::waitingCount({}, {1}, {}), 0);
}
