// The workbench centre's page for a worktree without cards: a title, a hint and three starts in
// the worktree's folder: an agent card, a supervised agent (it only queues the launch; the
// window's preflight sheet takes it from there) and a shell. Without a folder every start does
// nothing. `startIn` is the one way the workbench opens a card in a worktree: the card is listed
// first, started, given the keyboard, brought to full view and made the workspace's focused card.
// Main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <optional>

#include "cockpit/cockpit_prefs.h"

class CardBirths;
class CockpitLayoutState;
class QPushButton;
class WorkspaceStore;

class WorktreeEmptyPage : public QWidget {
  Q_OBJECT
 public:
  WorktreeEmptyPage(CardBirths* births, CockpitLayoutState* layout, WorkspaceStore* workspaces, QWidget* parent = nullptr);

  // Opens a card of `program` in `folder`, brings it to full view and focuses it in the active
  // workspace; none when no card opened.
  static std::optional<QUuid> startIn(CardBirths& births, CockpitLayoutState& layout, WorkspaceStore& workspaces,
                                      const QString& folder, CockpitPrefs::Program program);

  void setWorktreePath(const std::optional<QString>& path) { worktreePath_ = path; }
  const std::optional<QString>& worktreePath() const { return worktreePath_; }

  void startInWorktree(CockpitPrefs::Program program);
  void startSupervisedInWorktree();

  QPushButton* agentButton() const { return agent_; }
  QPushButton* tendrelButton() const { return tendrel_; }
  QPushButton* shellButton() const { return shell_; }

 private:
  QPointer<CardBirths> births_;
  QPointer<CockpitLayoutState> layout_;
  WorkspaceStore* workspaces_;
  std::optional<QString> worktreePath_;
  QPushButton* agent_;
  QPushButton* tendrel_;
  QPushButton* shell_;
};
