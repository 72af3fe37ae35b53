// Removing a linked worktree safely: the request built from a store row (with the cards that
// refuse it), the texts of its confirmation dialog, and the removal itself — the repository's
// archive script (a shared one only once approved), git's removal, the ledger entry and, when
// asked, the branch — reported through toasts. No widgets here; the dialogs live beside it.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "worktrees/worktree_hook_approval.h"
#include "worktrees/view/worktree_remove_request.h"

class CardRegistry;
class CockpitSession;
class LiveMatching;

namespace WorktreeRemovalSupport {

// Whether `folder` is the worktree's folder or lies below it, both compared as normalised paths
// (links resolved): "/w/feat-x2" is not inside "/w/feat-x".
bool liesInside(const QString& folder, const QString& worktreePath);
// The cards of the store, in its order, whose live working folder lies inside the worktree.
QList<QPointer<CockpitSession>> blockingCards(const CardRegistry& cards, const LiveMatching& live,
                                              const QString& worktreePath);

WorktreeRemoveRequest makeRequest(const RepoGroup::Row& row, const QString& mainRoot, const CardRegistry& cards,
                                  const LiveMatching& live,
                                  bool withBranch);

// The branch, else the whole path.
QString worktreeName(const WorktreeRemoveRequest& request);
// The path with the home folder shown as "~".
QString shortPath(const WorktreeRemoveRequest& request);
// The alias of the card's live agent session when one is set, else its own name.
QString cardName(const CockpitSession& card, const LiveMatching& live);
// The status's dirty count, 0 without a status.
int dirty(const WorktreeRemoveRequest& request);

// "Also deleted: …" naming the worktree's git-ignored entries (the first kNamedIgnored), which go
// with it; none when it has none or its status was not measured.
inline constexpr int kNamedIgnored = 3;
std::optional<QString> ignoredLine(const WorktreeRemoveRequest& request);

QString title(const WorktreeRemoveRequest& request);
QString message(const WorktreeRemoveRequest& request, const LiveMatching& live);
// The destructive button's label.
QString actionLabel(const WorktreeRemoveRequest& request);
// The names on the go-to buttons: the first three blocking cards.
inline constexpr int kGoToButtons = 3;

// What git will say to the removal of the worktree at `path`, read fresh before any script runs:
// it is locked, or it holds changes (`status --porcelain` lists something).
struct RemovalForecast {
  bool locked = false;
  bool changed = false;
};
RemovalForecast forecastRemoval(const QString& path, const QString& mainRoot);

// Starts the removal and returns at once; `onSuccess` runs on the main thread once the worktree
// is gone (also when only the branch deletion failed). A second request for a worktree whose
// removal is under way is dropped. `approver` is asked when the repository's shared archive
// script waits for approval; without one that script is skipped.
void remove(const WorktreeRemoveRequest& request, bool force, std::function<void()> onSuccess,
            WorktreeHookApprover approver = {});
// A removal of this worktree is under way.
bool removing(const QString& worktreePath);

}  // namespace WorktreeRemovalSupport
