// A fork's own session, made by one print-mode run of the agent before the fork starts.
#include "card/fork_session_maker.h"

#include <atomic>
#include <memory>

#include "bridge/agent_launch.h"
#include "catalog/cc_transcript.h"
#include "gateways/claude_headless_probe.h"
#include "kit/process/child_process.h"
#include "worktrees/git_tool_runner.h"

namespace ForkSessionMaker {
namespace {

QString forkRunFailure(const ChildProcess::Result& ran) {
  switch (ran.outcome) {
    case ChildProcess::Outcome::failedToStart: return QStringLiteral("did not start: ") + ran.error;
    case ChildProcess::Outcome::timedOut: return QStringLiteral("timed out");
    case ChildProcess::Outcome::signaled: return QStringLiteral("ended by signal %1").arg(ran.signal);
    case ChildProcess::Outcome::exited: break;
  }
  const QString said = ClaudeHeadlessProbe::resumo(
      QString::fromUtf8(ran.standardError.isEmpty() ? ran.standardOutput : ran.standardError),
      ClaudeHeadlessProbe::kSummaryLength);
  return QStringLiteral("exit %1: %2").arg(ran.exitCode).arg(said);
}

bool parentMovedOnSince(const Request& request) {
  if (!request.point) return false;
  const std::optional<QString> path = CCTranscript::resolvePath(std::nullopt, request.parent);
  return path && CCTranscript::lastMessageId(*path) != request.point;
}

Outcome makeUnless(const Request& request, const std::shared_ptr<std::atomic_bool>& cancel) {
  ChildProcess::Options options;
  options.program = request.program;
  options.arguments = AgentLaunch::forkSessionArgs(request.parent, request.session, request.point, request.name);
  options.workingDirectory = request.cwd;
  options.environment = request.environment;
  options.timeout = request.timeout;
  options.maxOutputBytes = 65536;
  options.cancel = cancel;
  const ChildProcess::Result ran = ChildProcess::run(options);
  Outcome outcome;
  // Its own transcript is what the fork resumes: a run that says it succeeded without one made nothing.
  const bool written =
      ran.ok() && CCTranscript::resolvePath(CCTranscript::likelyPath(request.cwd, request.session), request.session);
  if (written) {
    outcome.made = true;
    return outcome;
  }
  outcome.failure = ran.ok() ? QStringLiteral("no transcript written") : forkRunFailure(ran);
  outcome.parentMovedOn = parentMovedOnSince(request);
  return outcome;
}

}  // namespace

Outcome make(const Request& request) { return makeUnless(request, nullptr); }

void makeLater(QObject* context, const Request& request, std::function<void(const Outcome&)> done) {
  auto cancel = std::make_shared<std::atomic_bool>(false);
  QObject::connect(context, &QObject::destroyed, [cancel] { cancel->store(true); });
  GitWorktrees::offload(
      context, [request, cancel] { return makeUnless(request, cancel); },
      [done = std::move(done)](const Outcome& outcome) { done(outcome); });
}

}  // namespace ForkSessionMaker
