// The real agent CLI, installed by npm into agent-cli/ beside this file, run offline against the
// Messages API stand-in with a temporary HOME, the app's real hook server and decision state
// in this process, and pawlet installed as the agent's hook by `pawlet --install`.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "support/messages_stand_in.h"
#include "decisions/pending_decision.h"
#include "decisions/app_state.h"

class RealAgent : public ::testing::Test {
 public:
  static QString cliPath();
  // Runs the real agent on a loaded two-core machine with sanitizer builds: generous, and every
  // wait ends as soon as its condition holds.
  static constexpr int patienceMs = 60000;

 protected:
  void SetUp() override;
  void TearDown() override;

  // The agent's environment: only what it needs to run offline against the stand-in.
  QStringList environment(const QStringList& extra = {}) const;
  // ~/.claude.json as an interactive session needs it to reach its prompt at once.
  void acceptOnboarding() const;

  // Starts `claude -p <prompt>` in the project folder.
  std::unique_ptr<QProcess> startPrint(const QString& prompt, const QStringList& arguments = {},
                                       const QStringList& extraEnvironment = {});
  // Waits for the run's end; its exit code, or nothing when it did not end in time.
  static std::optional<int> finish(QProcess& run);
  // Waits until a request that was not there before is held; it, or nothing.
  std::optional<PendingDecision> waitForNewRequest(int timeoutMs = patienceMs);
  // The transcript the agent wrote for a session.
  static QString transcriptOf(const QString& sessionId);
  // The transcript the agent wrote last (a run whose session no request named).
  static QString newestTranscript();

  QString project;
  std::unique_ptr<AppState> state;
  std::unique_ptr<MessagesStandIn> standIn;
  QList<QUuid> seenRequests;  // every request the app was given, oldest first
};
