// Cards in git worktrees: the repository picked for the worktree sheet, and an intent of that
// sheet made real — the worktree on disk, for a new one its ledger entry, the main folder's vault
// memory and the repository's setup hook (its shared script only once the user approved that
// text), then a card in the worktree shown alone.
//
// Main thread only. git runs off the main thread; a worktree made is recorded even after quit,
// but no card opens then.
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "cockpit/cockpit_prefs.h"
#include "worktrees/git_failure.h"
#include "worktrees/git_values.h"
#include "worktrees/worktree_hook_approval.h"
#include "worktrees/worktree_intent.h"

class CardBirths;
class CardRegistry;
class CockpitLayoutState;
class CockpitPersistence;

class CardWorktrees : public QObject {
  Q_OBJECT
 public:
  CardWorktrees(CardRegistry& registry, CockpitLayoutState& layout, CardBirths& births,
                CockpitPersistence& persistence, QObject* parent = nullptr);

  // The question about a repository's shared setup script that waits for approval; none installed:
  // the shared script is skipped.
  WorktreeHookApprover approveHook;

  // The repository whose worktree sheet is wanted; none when no sheet is.
  const std::optional<GitRepo>& worktreePrompt() const { return worktreePrompt_; }
  void setWorktreePrompt(const std::optional<GitRepo>& repo);
  // Picks a folder and, for a repository, asks for its worktree sheet (`worktreePrompt`).
  void newWorktree();
  // Makes the intent's worktree, prepares a new one (ledger, vault memory, setup hook) and opens a
  // card of `program` there in full view; `onMaterialized` hears the folder and the card.
  void createWorktree(const WorktreeIntent& intent, CockpitPrefs::Program program,
                      std::function<void(const QString& folder, std::optional<QUuid> card)> onMaterialized = {});
  // The user-facing text of a failed worktree operation.
  static QString mensagem(const GitFailure& failure);

 Q_SIGNALS:
  void worktreePromptChanged();

 private:
  void openIntent(const WorktreeIntent& intent, CockpitPrefs::Program program,
                  std::function<void(const QString&, std::optional<QUuid>)> onMaterialized);
  void prepareWorktree(const WorktreeIntent& intent, const QString& folder, CockpitPrefs::Program program,
                       std::function<void()> then);
  void executarSetupWorktree(const WorktreeIntent& intent, const QString& path, std::function<void()> then);
  void runSetupHook(const WorktreeHookPlan& plan, bool approved, const WorktreeIntent& intent, const QString& path,
                    std::function<void()> then);
  void registrarOrigem(const WorktreeIntent& intent, const QString& path);
  void openWorktreeCard(const QString& folder, CockpitPrefs::Program program,
                        std::function<void(const QString&, std::optional<QUuid>)> onMaterialized);

  CardRegistry& cards_;
  CockpitLayoutState& layout_;
  CardBirths& births_;
  CockpitPersistence& persistence_;
  std::optional<GitRepo> worktreePrompt_;
};
