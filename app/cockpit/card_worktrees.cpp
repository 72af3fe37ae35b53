// Cards in git worktrees: the repository picked for the worktree sheet, and an intent of that
// sheet made real — the worktree on disk, for a new one its ledger entry, the main folder's vault
// memory and the repository's setup hook (its shared script only once the user approved that
// text), then a card in the worktree shown alone.
#include <QFileInfo>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_store.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"
#include "worktrees/worktree_changes.h"
#include "worktrees/worktree_hook_runner.h"
#include "worktrees/worktree_hook_settings.h"
#include "worktrees/worktree_ledger.h"

namespace {

QString withLinksResolved(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

void showError(const QString& text) { Toaster::shared().show(text, Toaster::Style::error); }

}  // namespace

void CockpitStore::setWorktreePrompt(const std::optional<GitRepo>& repo) {
  publish(worktreePrompt_, repo, &CockpitStore::worktreePromptChanged);
}

void CockpitStore::newWorktree() {
  if (terminated_) return;
  if (!GitWorktrees::isAvailable()) {
    showError(localized(QStringLiteral("Picker No Git")));
    return;
  }
  const auto folder = pickFolder ? pickFolder(localized(QStringLiteral("Cockpit New Worktree Pick"))) : std::nullopt;
  if (!folder) return;
  const QString picked = *folder;
  GitWorktrees::offload(
      this, [picked] { return GitWorktrees::probe(picked); },
      [this, picked](RepoProbe probe) {
        if (terminated_) return;
        if (const GitRepo* repo = probe.repo())
          setWorktreePrompt(*repo);
        else
          showError(localizedFormat(QStringLiteral("Worktrees Not Repo"), {picked}));
      });
}

void CockpitStore::createWorktree(const WorktreeIntent& intent, CockpitPrefs::Program program,
                                  std::function<void(const QString&, std::optional<QUuid>)> onMaterialized) {
  setWorktreePrompt(std::nullopt);
  if (terminated_) return;
  openIntent(intent, program, std::move(onMaterialized));
}

void CockpitStore::openIntent(const WorktreeIntent& intent, CockpitPrefs::Program program,
                              std::function<void(const QString&, std::optional<QUuid>)> onMaterialized) {
  GitWorktrees::materialize(intent, this, [this, intent, program, onMaterialized](GitWorktrees::MaterializeResult result) {
    if (const auto* failure = std::get_if<GitFailure>(&result)) {
      showError(mensagem(*failure));
      return;
    }
    const MaterializedWorktree made = std::get<MaterializedWorktree>(result);
    const QString folder = withLinksResolved(made.path);
    auto open = [this, folder, program, onMaterialized] { openWorktreeCard(folder, program, onMaterialized); };
    if (!made.created) {
      open();
      return;
    }
    // The worktree exists from here on: it is recorded even once the store has quit.
    registrarOrigem(intent, made.path);
    if (terminated_) return;
    prepareWorktree(intent, folder, program, open);
  });
}

void CockpitStore::registrarOrigem(const WorktreeIntent& intent, const QString& path) {
  if (intent.kind != WorktreeIntent::Kind::newBranch) return;
  WorktreeLedger::shared().record(withLinksResolved(path), intent.base, intent.branch);
}

void CockpitStore::prepareWorktree(const WorktreeIntent& intent, const QString& folder, CockpitPrefs::Program program,
                                   std::function<void()> then) {
  const QStringList remembered = prefs_->vaults(intent.mainRoot, program);
  if (!remembered.isEmpty())
    prefs_->rememberVaults(semGateway(remembered, EnvVaultStore::shared().vaults()), folder, program);
  executarSetupWorktree(intent, folder, std::move(then));
}

void CockpitStore::executarSetupWorktree(const WorktreeIntent& intent, const QString& path, std::function<void()> then) {
  const WorktreeHookPlan plan = WorktreeHookSettings::plan(WorktreeHookKind::setup, intent.mainRoot);
  if (!plan.needsApproval()) {
    runSetupHook(plan, true, intent, path, std::move(then));
    return;
  }
  // The repository's own script came with a clone: it runs only once the user approved its text.
  if (!approveHook) {
    runSetupHook(plan, true, intent, path, std::move(then));
    return;
  }
  QPointer<CockpitStore> self(this);
  approveHook(plan, [self, plan, intent, path, then](WorktreeHookApproval answer) {
    if (!self) return;
    switch (answer) {
      case WorktreeHookApproval::run:
        self->runSetupHook(WorktreeHookSettings::approve(plan), true, intent, path, then);
        return;
      case WorktreeHookApproval::skip: self->runSetupHook(plan, true, intent, path, then); return;
      case WorktreeHookApproval::cancel: self->runSetupHook(plan, false, intent, path, then); return;
    }
  });
}

void CockpitStore::runSetupHook(const WorktreeHookPlan& plan, bool approved, const WorktreeIntent& intent,
                                const QString& path, std::function<void()> then) {
  if (terminated_) return;
  const QString script = approved ? plan.runnable : QString();
  if (script.trimmed().isEmpty()) {
    then();
    return;
  }
  const WorktreeHookRunner::Context context{intent.mainRoot, path, QString(intent.branch).replace(QLatin1Char('/'), QLatin1Char('-'))};
  const bool wait = WorktreeHookSettings::localBundle(plan.mainRoot).waitForSetup;
  QPointer<CockpitStore> self(this);
  auto report = [](const WorktreeHookRunner::Outcome& outcome) {
    if (outcome.exitCode != 0)
      showError(localizedFormat(QStringLiteral("Worktree Hook Setup Failed"), {EnvRedactor::redact(outcome.output)}));
  };
  if (!wait) {
    WorktreeHookRunner::run(script, context, this, report);
    then();
    return;
  }
  WorktreeHookRunner::run(script, context, this, [self, report, then](WorktreeHookRunner::Outcome outcome) {
    report(outcome);
    if (self && !self->terminated_) then();
  });
}

void CockpitStore::openWorktreeCard(const QString& folder, CockpitPrefs::Program program,
                                    std::function<void(const QString&, std::optional<QUuid>)> onMaterialized) {
  if (terminated_) return;
  const bool shell = program == CockpitPrefs::Program::shell;
  CockpitSession::Creation creation;
  creation.cwd = folder;
  creation.name = suggestName(folder, takenNames());
  creation.vaultIds = semGateway(prefs_->vaults(folder, program), EnvVaultStore::shared().vaults());
  creation.program = shell ? CockpitProgram::shell() : CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  CockpitSession* card = openFirst(new CockpitSession(creation, this));
  enterFullView(card->id());
  if (onMaterialized) onMaterialized(folder, card->id());
}
