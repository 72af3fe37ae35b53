#include "birth_commands.h"

#include <QTextStream>
#include <unistd.h>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_resume.h"
#include "cockpit/card_review.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/live_matching.h"

namespace {

void answerLine(const QString& text) {
  QTextStream out(stdout);
  out << text << "\n";
  out.flush();
}

CockpitSession* cardNumbered(const CockpitStore& store, const QString& text) {
  bool ok = false;
  const int index = text.toInt(&ok);
  return ok && index >= 0 && index < store.registry().sessions().size() ? store.registry().sessions().at(index) : nullptr;
}

std::optional<AgentSessionContinuationMode> modeOf(const QString& text) { return AgentSessionContinuation::modeFromRaw(text); }

QString outcomeText(const CardResume::ResumeOutcome& outcome) {
  switch (outcome.kind) {
    case CardResume::ResumeOutcome::Kind::alreadyOpen: return QStringLiteral("already open");
    case CardResume::ResumeOutcome::Kind::opened: return QStringLiteral("opened");
    case CardResume::ResumeOutcome::Kind::cancelled: return QStringLiteral("cancelled");
  }
  return {};
}

}  // namespace

BirthCommands::BirthCommands(CockpitStore& store, QByteArray& pending) : store_(store), pending_(pending) {
  store_.resume().askResumeConflict = [this](const LiveSession& live) {
    answerLine(QStringLiteral("session %1 runs in pid %2: fork, takeover or cancel?").arg(live.sessionId).arg(live.pid));
    const QString answer = readAnswer();
    if (answer == QLatin1String("fork")) return ResumeConflict::Decision::fork;
    if (answer == QLatin1String("takeover")) return ResumeConflict::Decision::takeOver;
    return ResumeConflict::Decision::cancel;
  };
  store_.worktrees().approveHook = [this](const WorktreeHookPlan& plan, std::function<void(WorktreeHookApproval)> answer) {
    answerLine(QStringLiteral("the repository's setup script asks to run:\n%1\nrun, skip or cancel?").arg(plan.shared));
    const QString reply = readAnswer();
    answer(reply == QLatin1String("run")    ? WorktreeHookApproval::run
           : reply == QLatin1String("skip") ? WorktreeHookApproval::skip
                                            : WorktreeHookApproval::cancel);
  };
}

QString BirthCommands::readAnswer() {
  // The question waits for its answer: the next line, from what was read already or from input.
  for (;;) {
    const qsizetype end = pending_.indexOf('\n');
    if (end >= 0) {
      const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
      pending_.remove(0, end + 1);
      return line;
    }
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return QStringLiteral("cancel");
    pending_.append(buffer, n);
  }
}

bool BirthCommands::run(const QString& command, const QStringList& words) {
  if (command == QLatin1String("fork") && words.size() == 1) {
    CockpitSession* origin = cardNumbered(store_, words[0]);
    if (!origin) return false;
    answerLine(store_.forks().fork(*origin) ? QStringLiteral("forked") : QStringLiteral("no live session"));
    return true;
  }
  if (command == QLatin1String("fork-worktree") && words.size() == 3) {
    CockpitSession* origin = cardNumbered(store_, words[0]);
    if (!origin) return false;
    store_.forks().forkIntoWorktree(*origin, words[1], words[2], origin->cwd());
    return true;
  }
  if (command == QLatin1String("handoff") && (words.size() == 2 || words.size() == 3)) {
    CockpitSession* origin = cardNumbered(store_, words[0]);
    const auto mode = modeOf(words[1]);
    if (!origin || !mode) return false;
    const std::optional<QString> folder = words.size() == 3 ? std::optional<QString>(words[2]) : std::nullopt;
    answerLine(store_.handoffs().openHandoff(*origin, folder, *mode) ? QStringLiteral("handed off") : QStringLiteral("unavailable"));
    return true;
  }
  if (command == QLatin1String("handoff-worktree") && words.size() == 4) {
    CockpitSession* origin = cardNumbered(store_, words[0]);
    const auto mode = modeOf(words[3]);
    if (!origin || !mode) return false;
    store_.handoffs().handoffIntoWorktree(*origin, words[1], words[2], origin->cwd(), *mode);
    return true;
  }
  if (command == QLatin1String("resume") && words.size() == 3) {
    store_.resume().resumeFromCatalog(words[0], words[1], words[2],
                             [](CardResume::ResumeOutcome outcome) { answerLine(outcomeText(outcome)); });
    return true;
  }
  if (command == QLatin1String("relaunch") && words.size() == 1) {
    CockpitSession* card = cardNumbered(store_, words[0]);
    if (!card) return false;
    store_.relaunches().relaunch(*card);
    return true;
  }
  if (command == QLatin1String("external") && words.isEmpty()) {
    const QList<LiveSession> outside = store_.live().externalSessions();
    answerLine(QStringLiteral("-- %1 external session(s)").arg(outside.size()));
    for (qsizetype i = 0; i < outside.size(); ++i)
      answerLine(QStringLiteral("[%1] %2  pid %3  %4  %5")
               .arg(i)
               .arg(outside[i].sessionId)
               .arg(outside[i].pid)
               .arg(outside[i].cwd, outside[i].name.value_or(QStringLiteral("-"))));
    return true;
  }
  if (command == QLatin1String("fork-external") && words.size() == 1) {
    bool ok = false;
    const int index = words[0].toInt(&ok);
    const QList<LiveSession> outside = store_.live().externalSessions();
    if (!ok || index < 0 || index >= outside.size()) return false;
    answerLine(store_.resume().forkExternal(outside[index]) ? QStringLiteral("forked") : QStringLiteral("fork unavailable"));
    return true;
  }
  if (command == QLatin1String("worktree") && words.size() == 4 && words[0] == QLatin1String("new")) {
    store_.worktrees().createWorktree(WorktreeIntent::newBranch(words[1], words[2], words[3]), CockpitPrefs::Program::agent);
    return true;
  }
  if (command == QLatin1String("worktree") && words.size() == 3 && words[0] == QLatin1String("existing")) {
    store_.worktrees().createWorktree(WorktreeIntent::existingBranch(words[1], words[2]), CockpitPrefs::Program::agent);
    return true;
  }
  if (command == QLatin1String("review") && words.size() == 2) {
    CockpitSession* reviewed = cardNumbered(store_, words[0]);
    CockpitSession* reviewer = cardNumbered(store_, words[1]);
    if (!reviewed || !reviewer) return false;
    answerLine(store_.review().requestReview(*reviewed, *reviewer) ? QStringLiteral("review asked") : QStringLiteral("not asked"));
    return true;
  }
  return false;
}
