// Telling that a held request was answered in the agent's own dialog, from what its live record
// and its transcript show.
#include "decisions/held_request_watch.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

using Status = LiveSession::Status;

const QDateTime kArrived = QDateTime::fromMSecsSinceEpoch(1'780'000'000'000, Qt::UTC);

PendingDecision held(const char* session, const char* command) {
  PendingDecision request;
  request.id = QUuid::createUuid();
  request.sessionId = QString::fromLatin1(session);
  request.toolName = QStringLiteral("Bash");
  request.toolInput = QJsonObject{{"command", QString::fromLatin1(command)}};
  request.receivedAt = kArrived;
  return request;
}

CCTranscript::ToolDecision decided(const char* command, qint64 afterArrivalMs, const char* tool = "Bash") {
  return {QString::fromLatin1(tool), QJsonDocument(QJsonObject{{"command", QString::fromLatin1(command)}}).toJson(),
          QStringLiteral("accept"), QStringLiteral("user_temporary"), kArrived.toMSecsSinceEpoch() + afterArrivalMs};
}

HeldRequestWatch::Observation seen(std::optional<Status> status, QList<CCTranscript::ToolDecision> decisions = {}) {
  return {status, std::move(decisions)};
}

TEST(HeldRequestWatch, TheRecordLeavingWaitingAnswersTheSessionsOnlyRequest) {
  struct Case {
    const char* name;
    QList<std::optional<Status>> statuses;  // one observation after the other
    bool answered;
  };
  const Case cases[] = {
      {"waiting, then busy after the dialog's yes", {Status::waiting, Status::busy}, true},
      {"waiting, then idle", {Status::waiting, Status::waiting, Status::idle}, true},
      {"never waiting (print mode shows busy throughout)", {Status::busy, Status::busy, Status::idle}, false},
      {"still waiting", {Status::waiting, Status::waiting}, false},
      {"a status of no known kind changes nothing", {Status::waiting, std::nullopt, std::nullopt}, false},
      {"no record at all", {std::nullopt, std::nullopt}, false},
  };
  for (const Case& c : cases) {
    const PendingDecision request = held("s1", "touch x");
    QSet<QUuid> sawWaiting;
    QList<QUuid> answered;
    for (const std::optional<Status>& status : c.statuses)
      answered += HeldRequestWatch::answeredElsewhere({request}, "s1", seen(status), sawWaiting);
    EXPECT_EQ(answered, c.answered ? QList<QUuid>{request.id} : QList<QUuid>{}) << c.name;
  }
}

TEST(HeldRequestWatch, WithTwoRequestsOfOneSessionOnlyTheTranscriptTellsWhich) {
  const PendingDecision first = held("s1", "touch x");
  const PendingDecision second = held("s1", "touch y");
  const PendingDecision elsewhere = held("s2", "touch x");
  const QList<PendingDecision> all{first, second, elsewhere};
  QSet<QUuid> sawWaiting;
  EXPECT_TRUE(HeldRequestWatch::answeredElsewhere(all, "s1", seen(Status::waiting), sawWaiting).isEmpty());
  EXPECT_TRUE(HeldRequestWatch::answeredElsewhere(all, "s1", seen(Status::busy), sawWaiting).isEmpty());
  EXPECT_EQ(HeldRequestWatch::answeredElsewhere(all, "s1", seen(Status::busy, {decided("touch y", 800)}), sawWaiting),
            QList<QUuid>{second.id});
}

TEST(HeldRequestWatch, ATranscriptDecisionAnswersTheRequestOfTheSameCall) {
  struct Case {
    const char* name;
    CCTranscript::ToolDecision decision;
    bool answered;
  };
  const Case cases[] = {
      {"the same call, decided after the request arrived", decided("touch x", 600), true},
      {"decided a little before the app stamped the request", decided("touch x", -HeldRequestWatch::arrivalSlackMs), true},
      {"an earlier identical call", decided("touch x", -HeldRequestWatch::arrivalSlackMs - 1), false},
      {"another command", decided("touch y", 600), false},
      {"another tool", decided("touch x", 600, "Write"), false},
  };
  for (const Case& c : cases) {
    const PendingDecision request = held("s1", "touch x");
    QSet<QUuid> sawWaiting;
    const QList<QUuid> answered = HeldRequestWatch::answeredElsewhere({request}, "s1", seen(Status::busy, {c.decision}), sawWaiting);
    EXPECT_EQ(answered, c.answered ? QList<QUuid>{request.id} : QList<QUuid>{}) << c.name;
    EXPECT_TRUE(HeldRequestWatch::answeredElsewhere({request}, "s2", seen(Status::busy, {c.decision}), sawWaiting).isEmpty())
        << c.name;
  }
}

}  // namespace
