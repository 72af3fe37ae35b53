// Cards in git worktrees: the repository picked for the worktree sheet, and an intent of that
// sheet made real — the worktree on disk, for a new one its ledger entry, the main folder's vault
// memory and the repository's setup hook (its shared script only once the user approved that
// text), then a card in the worktree shown alone.
#include <QFileInfo>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/publish_field.h"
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
#include "vault/user_stores.h"

namespace {

QString withLinksResolved(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

void showError(const QString& text) { Toaster::shared().show(text, Toaster::Style::error); }

}  // namespace

CardWorktrees::CardWorktrees(CardRegistry& registry, CockpitLayoutState& layout, CardBirths& births,
                             CockpitPersistence& persistence, QObject* parent)
    : QObject(parent), cards_(registry), layout_(layout), births_(births), persistence_(persistence) {}

void CardWorktrees::setWorktreePrompt(const std::optional<GitRepo>& repo) {
  publishField(this, worktreePrompt_, repo, &CardWorktrees::worktreePromptChanged);
}

void CardWorktrees::newWorktree() {
  if (cards_.terminated()) return;
  if (!GitWorktrees::isAvailable()) {
    showError(localized(QStringLiteral("Picker No Git")));
    return;
  }
  const auto folder = births_.pickFolder ? births_.pickFolder(localized(QStringLiteral("Cockpit New Worktree Pick")))
                                        : std::nullopt;
  if (!folder) return;
  const QString picked = *folder;
  GitWorktrees::offload(
      this, [picked] { return GitWorktrees::probe(picked); },
      [this, picked](RepoProbe probe) {
        if (cards_.terminated()) return;
        if (const GitRepo* repo = probe.repo())
          setWorktreePrompt(*repo);
        else
          showError(localizedFormat(QStringLiteral("Worktrees Not Repo"), {picked}));
      });
}

void CardWorktrees::createWorktree(const WorktreeIntent& intent, CockpitPrefs::Program program,
                                  std::function<void(const QString&, std::optional<QUuid>)> onMaterialized) {
  setWorktreePrompt(std::nullopt);
  if (cards_.terminated()) return;
  openIntent(intent, program, std::move(onMaterialized));
}

void CardWorktrees::openIntent(const WorktreeIntent& intent, CockpitPrefs::Program program,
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
    if (cards_.terminated()) return;
    prepareWorktree(intent, folder, program, open);
  });
}

void CardWorktrees::registrarOrigem(const WorktreeIntent& intent, const QString& path) {
  if (intent.kind != WorktreeIntent::Kind::newBranch) return;
  WorktreeLedger::shared().record(withLinksResolved(path), intent.base, intent.branch);
}

void CardWorktrees::prepareWorktree(const WorktreeIntent& intent, const QString& folder, CockpitPrefs::Program program,
                                   std::function<void()> then) {
  CockpitPrefs& prefs = persistence_.prefs();
  const QStringList remembered = prefs.vaults(intent.mainRoot, program);
  if (!remembered.isEmpty())
    prefs.rememberVaults(CardBirths::semGateway(remembered, cards_.userStores().vaults.vaults()), folder, program);
  executarSetupWorktree(intent, folder, std::move(then));
}

void CardWorktrees::executarSetupWorktree(const WorktreeIntent& intent, const QString& path, std::function<void()> then) {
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
  QPointer<CardWorktrees> self(this);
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

void CardWorktrees::runSetupHook(const WorktreeHookPlan& plan, bool approved, const WorktreeIntent& intent,
                                const QString& path, std::function<void()> then) {
  if (cards_.terminated()) return;
  const QString script = approved ? plan.runnable : QString();
  if (script.trimmed().isEmpty()) {
    then();
    return;
  }
  const WorktreeHookRunner::Context context{intent.mainRoot, path, QString(intent.branch).replace(QLatin1Char('/'), QLatin1Char('-'))};
  const bool wait = WorktreeHookSettings::localBundle(plan.mainRoot).waitForSetup;
  QPointer<CardWorktrees> self(this);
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
    if (self && !self->cards_.terminated()) then();
  });
}

void CardWorktrees::openWorktreeCard(const QString& folder, CockpitPrefs::Program program,
                                    std::function<void(const QString&, std::optional<QUuid>)> onMaterialized) {
  if (cards_.terminated()) return;
  const bool shell = program == CockpitPrefs::Program::shell;
  CockpitSession::Creation creation;
  creation.cwd = folder;
  creation.name = CardBirths::suggestName(folder, births_.takenNames());
  creation.vaultIds =
      CardBirths::semGateway(persistence_.prefs().vaults(folder, program), cards_.userStores().vaults.vaults());
  creation.program = shell ? CockpitProgram::shell() : CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  CockpitSession* card = births_.openFirst(new CockpitSession(creation, &cards_));
  layout_.enterFullView(card->id());
  if (onMaterialized) onMaterialized(folder, card->id());
}

QString CardWorktrees::mensagem(const GitFailure& failure) {
  switch (failure.kind) {
    case GitFailure::Kind::notARepository:
      return localizedFormat(QStringLiteral("Worktrees Not Repo"), {failure.payload});
    case GitFailure::Kind::destinationOccupied:
      return localizedFormat(QStringLiteral("Worktree Destination Occupied"), {failure.payload});
    case GitFailure::Kind::invalidBranchName: return localized(QStringLiteral("Picker Name Invalid"));
    case GitFailure::Kind::branchExists: return localizedFormat(QStringLiteral("Picker Name Taken"), {failure.payload});
    case GitFailure::Kind::git: return localizedFormat(QStringLiteral("Worktree Git Failed"), {failure.payload});
    case GitFailure::Kind::unavailable: return localized(QStringLiteral("Picker No Git"));
    case GitFailure::Kind::timedOut: return localized(QStringLiteral("Worktree Timed Out"));
  }
  return {};
}
