#include "worktrees/view/worktree_removal_support.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <unistd.h>

#include "kit/toaster.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/live_matching.h"
#include "worktrees/git_read.h"
#include "worktrees/repo_queries.h"
#include "worktrees/worktree_changes.h"
#include "worktrees/worktree_hook_runner.h"
#include "worktrees/worktree_hook_settings.h"
#include "worktrees/worktree_ledger.h"
#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"

namespace WorktreeRemovalSupport {
namespace {

const QString kNoBranch = QStringLiteral("—");

// The worktrees whose removal is under way, by normalised path.
QSet<QString>& removalsInFlight() {
  static QSet<QString> paths;
  return paths;
}

}  // namespace

RemovalForecast forecastRemoval(const QString& path, const QString& mainRoot) {
  RemovalForecast forecast;
  const QString normal = Paths::canonical(path);
  const RepoProbe probed = GitWorktrees::probe(mainRoot);
  if (const GitRepo* repo = probed.repo()) {
    for (const GitWorktree& tree : repo->worktrees)
      if (tree.path == normal) forecast.locked = tree.locked.has_value();
  }
  const GitWorktrees::Output status =
      GitWorktrees::runGitRead(path, {QStringLiteral("status"), QStringLiteral("--porcelain")});
  forecast.changed = status.status == 0 && !status.out.trimmed().isEmpty();
  return forecast;
}

namespace {

// The folder exists but may not be read: a real permission refusal, with the system's text.
std::optional<QString> permissionRefusal(const QString& path) {
  const std::optional<QString> problem = FolderAccess::problem(path);
  if (!problem) return std::nullopt;
  if (::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0) return std::nullopt;
  if (errno != EACCES && errno != EPERM) return std::nullopt;
  return problem;
}

void toast(const QString& text, Toaster::Style style) { Toaster::shared().show(text, style); }

// One removal, from the forecast to the last toast. It lives as the context of its own git and
// script calls and deletes itself when it ends.
class RemovalRun : public QObject {
 public:
  RemovalRun(WorktreeRemoveRequest request, bool force, std::function<void()> onSuccess, WorktreeHookApprover approver)
      : request_(std::move(request)),
        force_(force),
        onSuccess_(std::move(onSuccess)),
        approver_(std::move(approver)),
        key_(Paths::canonical(request_.row.tree.path)) {}

  bool claim() {
    if (removalsInFlight().contains(key_)) return false;
    removalsInFlight().insert(key_);
    return true;
  }

  void start() {
    const QString path = request_.row.tree.path;
    if (request_.row.tree.prunable || !QFileInfo(path).isDir()) {
      removeWorktree();  // nothing can run in a folder that is gone; git drops the entry
      return;
    }
    GitWorktrees::offload(this, [path, mainRoot = request_.mainRoot] { return forecastRemoval(path, mainRoot); },
                          [this](RemovalForecast forecast) {
                            // git is bound to refuse: no script, and its own refusal in the toast.
                            if (forecast.locked || (forecast.changed && !force_)) removeWorktree();
                            else archive();
                          });
  }

 private:
  void archive() {
    const WorktreeHookPlan plan = WorktreeHookSettings::plan(WorktreeHookKind::archive, request_.mainRoot);
    if (WorktreeHookSettings::merged(plan.local, plan.shared).isEmpty()) {
      removeWorktree();
      return;
    }
    if (const std::optional<QString> refused = permissionRefusal(request_.row.tree.path)) {
      FolderAccess::announceDenied(request_.row.tree.path, *refused);
      finish();
      return;
    }
    if (!plan.needsApproval()) {
      runScript(plan.runnable);
      return;
    }
    if (!approver_) {
      runScript(plan.runnable);  // unapproved shared text never runs
      return;
    }
    QPointer<RemovalRun> self(this);
    approver_(plan, [self, plan](WorktreeHookApproval answer) {
      if (!self) return;
      if (answer == WorktreeHookApproval::cancel) self->finish();
      else if (answer == WorktreeHookApproval::run) self->runScript(WorktreeHookSettings::approve(plan).runnable);
      else self->runScript(plan.runnable);
    });
  }

  void runScript(const QString& script) {
    if (script.trimmed().isEmpty()) {
      removeWorktree();
      return;
    }
    const GitWorktree& tree = request_.row.tree;
    const WorktreeHookRunner::Context context{request_.mainRoot, tree.path,
                                              tree.branch.value_or(Paths::lastPathComponent(tree.path))};
    WorktreeHookRunner::run(script, context, this, [this](WorktreeHookRunner::Outcome outcome) {
      if (outcome.exitCode != 0) {
        toast(localizedFormat(QStringLiteral("Worktree Hook Archive Failed"), {outcome.output}), Toaster::Style::error);
        finish();
        return;
      }
      removeWorktree();
    });
  }

  void removeWorktree() {
    GitWorktrees::remove(request_.row.tree.path, request_.mainRoot, force_, this,
                         [this](GitWorktrees::ChangeResult failure) {
                           if (failure) {
                             toast(CardWorktrees::mensagem(*failure), Toaster::Style::error);
                             finish();
                             return;
                           }
                           WorktreeLedger::shared().forget(request_.row.tree.path);
                           removed();
                         });
  }

  void removed() {
    const std::optional<QString>& branch = request_.row.tree.branch;
    if (!request_.withBranch || !branch) {
      toast(localizedFormat(QStringLiteral("Worktree Removed"), {branch.value_or(kNoBranch)}), Toaster::Style::success);
      succeed();
      return;
    }
    GitWorktrees::deleteBranch(*branch, request_.mainRoot, this, [this, name = *branch](GitWorktrees::ChangeResult failure) {
      if (failure) toast(CardWorktrees::mensagem(*failure), Toaster::Style::error);
      else toast(localizedFormat(QStringLiteral("Worktree Removed With Branch"), {name}), Toaster::Style::success);
      succeed();
    });
  }

  void succeed() {
    std::function<void()> done = onSuccess_;
    finish();
    if (done) done();
  }

  void finish() {
    removalsInFlight().remove(key_);
    deleteLater();
  }

  WorktreeRemoveRequest request_;
  bool force_ = false;
  std::function<void()> onSuccess_;
  WorktreeHookApprover approver_;
  QString key_;
};

QString joinedNames(const WorktreeRemoveRequest& request, const LiveMatching& live) {
  QStringList names;
  for (const QPointer<CockpitSession>& card : request.blocked)
    if (card) names << cardName(*card, live);
  return names.join(QStringLiteral(", "));
}

// The base the branch came from: the ledger's, else the upstream.
std::optional<QString> knownBase(const RepoGroup::Row& row) {
  if (row.origin) return row.origin->base;
  if (row.status && row.status->upstream) return row.status->upstream;
  return std::nullopt;
}

}  // namespace

bool liesInside(const QString& folder, const QString& worktreePath) {
  if (folder.isEmpty() || worktreePath.isEmpty()) return false;
  const QString inner = Paths::canonical(folder);
  const QString outer = Paths::canonical(worktreePath);
  return inner == outer || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

QList<QPointer<CockpitSession>> blockingCards(const CardRegistry& cards, const LiveMatching& live,
                                              const QString& worktreePath) {
  QList<QPointer<CockpitSession>> blocking;
  for (CockpitSession* card : cards.sessions())
    if (liesInside(live.liveCwd(*card), worktreePath)) blocking.append(card);
  return blocking;
}

WorktreeRemoveRequest makeRequest(const RepoGroup::Row& row, const QString& mainRoot, const CardRegistry& cards,
                                  const LiveMatching& live, bool withBranch) {
  return WorktreeRemoveRequest{row, mainRoot, blockingCards(cards, live, row.tree.path), withBranch};
}

QString worktreeName(const WorktreeRemoveRequest& request) {
  return request.row.tree.branch.value_or(request.row.tree.path);
}

QString shortPath(const WorktreeRemoveRequest& request) { return Paths::tildeShortened(request.row.tree.path); }

QString cardName(const CockpitSession& card, const LiveMatching& live) {
  const auto paired = live.resolved().constFind(card.id());
  const std::optional<QString> sessionId =
      paired != live.resolved().constEnd() ? std::optional<QString>(paired->sessionId) : std::nullopt;
  return CardTitles::displayName(sessionId, card.localName().value_or(card.requestedName()));
}

int dirty(const WorktreeRemoveRequest& request) { return request.row.status ? request.row.status->dirty : 0; }

QString title(const WorktreeRemoveRequest& request) {
  if (!request.blocked.isEmpty())
    return localizedFormat(QStringLiteral("Worktree Remove Blocked Title"), {worktreeName(request)});
  if (request.withBranch)
    return localizedFormat(QStringLiteral("Worktree Remove Branch Title"), {shortPath(request), worktreeName(request)});
  return localizedFormat(QStringLiteral("Worktree Remove Confirm Title"), {worktreeName(request)});
}

std::optional<QString> ignoredLine(const WorktreeRemoveRequest& request) {
  if (!request.row.status || request.row.status->ignored.isEmpty()) return std::nullopt;
  const QStringList& ignored = request.row.status->ignored;
  const QString first = ignored.mid(0, kNamedIgnored).join(QStringLiteral(", "));
  if (ignored.size() == 1) return localizedFormat(QStringLiteral("Worktree Remove Ignored One"), {first});
  return localizedFormat(QStringLiteral("Worktree Remove Ignored Many"), {QString::number(ignored.size()), first});
}

QString message(const WorktreeRemoveRequest& request, const LiveMatching& live) {
  if (!request.blocked.isEmpty()) {
    const QString names = joinedNames(request, live);
    if (request.blocked.size() == 1) return localizedFormat(QStringLiteral("Worktree Remove Blocked One"), {names});
    return localizedFormat(QStringLiteral("Worktree Remove Blocked Many"),
                           {QString::number(request.blocked.size()), names});
  }
  QStringList paragraphs;
  const int changes = dirty(request);
  if (changes == 1) paragraphs << localized(QStringLiteral("Worktree Remove Dirty One"));
  else if (changes > 1) paragraphs << localizedFormat(QStringLiteral("Worktree Remove Dirty Many"), {QString::number(changes)});
  if (const std::optional<QString>& lock = request.row.tree.locked)
    paragraphs << localizedFormat(QStringLiteral("Worktree Remove Locked Note"), {lock->isEmpty() ? kNoBranch : *lock});
  const std::optional<QString> base = knownBase(request.row);
  if (const std::optional<QString> ignored = ignoredLine(request)) paragraphs << *ignored;
  if (request.withBranch && request.row.tree.branch && base)
    paragraphs << localizedFormat(QStringLiteral("Worktree Remove Branch Body"), {*request.row.tree.branch, *base});
  else
    paragraphs << localizedFormat(QStringLiteral("Worktree Remove Confirm Body"), {shortPath(request)});
  // Unlike the app's own reads, the removal is git's own command run as the user asked for it.
  paragraphs << localized(QStringLiteral("Worktree Remove Repository Configuration"));
  return paragraphs.join(QStringLiteral("\n\n"));
}

QString actionLabel(const WorktreeRemoveRequest& request) {
  const int changes = dirty(request);
  if (request.withBranch) return localized(QStringLiteral("Worktree Remove Branch Action"));
  if (changes == 1) return localized(QStringLiteral("Worktree Remove Force One"));
  if (changes > 1) return localizedFormat(QStringLiteral("Worktree Remove Force Many"), {QString::number(changes)});
  return localized(QStringLiteral("Worktree Remove Action"));
}

void remove(const WorktreeRemoveRequest& request, bool force, std::function<void()> onSuccess,
            WorktreeHookApprover approver) {
  auto* run = new RemovalRun(request, force, std::move(onSuccess), std::move(approver));
  if (!run->claim()) {
    delete run;
    return;
  }
  run->start();
}

bool removing(const QString& worktreePath) { return removalsInFlight().contains(Paths::canonical(worktreePath)); }

}  // namespace WorktreeRemovalSupport
