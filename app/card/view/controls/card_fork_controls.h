// A card's two forks and the sheet of the second: a fork of the card's live agent session beside
// it in the same folder, and a fork into a new git worktree. The worktree fork probes the card's
// live folder with git off the main thread, finds the worktree of that folder (symbolic links
// resolved on both sides) and its branch, and then asks for the new branch's name in the fork
// sheet, window-modal over the card's window; the sheet's answer goes to the card forks part.
//
// Main thread only. A probe runs at most once at a time per card; a card gone when it answers
// gets no toast and no sheet. A new sheet replaces an open one; the sheet closes before its fork
// starts.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "worktrees/git_values.h"

class CardForks;
class CardRegistry;
class CockpitSession;
class ForkWorktreeSheet;
class LiveMatching;
class QMenu;
class QWidget;

class CardForkControls : public QObject {
  Q_OBJECT
 public:
  // A pending fork into a worktree: what the sheet shows and what its answer starts.
  struct ForkAlvo {
    QPointer<CockpitSession> sessao;
    GitRepo repo;
    QString base;
    QString nomeExibido;
  };

  CardForkControls(CockpitSession* session, CardForks* forks, LiveMatching* live, CardRegistry* registry, QWidget* card);
  ~CardForkControls() override;

  // The store can fork the card (its live session has a transcript).
  bool forkable() const;
  // The two items, as the fork menu and the overflow menu show them.
  void fill(QMenu* menu) const;
  // The fork beside the card; "Cockpit Forked" names the new card.
  void bifurcar() const;
  // Probes the card's live folder and opens the sheet, or tells why not.
  void prepararForkWorktree();
  // The worktree of `folder` in `repo` and its branch; none for no such worktree or a detached head.
  static std::optional<QString> baseBranch(const GitRepo& repo, const QString& folder);

  bool probing() const { return probing_; }
  const std::optional<ForkAlvo>& forkAlvo() const { return forkAlvo_; }
  ForkWorktreeSheet* sheet() const { return sheet_; }

 private:
  void probed(const QString& folder, const QString& name, const std::optional<GitRepo>& repo);
  void openSheet(const ForkAlvo& alvo);
  void closeSheet();
  bool cardStillOpen() const;

  QPointer<CockpitSession> session_;
  QPointer<CardForks> forks_;
  QPointer<LiveMatching> live_;
  QPointer<CardRegistry> registry_;
  QPointer<QWidget> card_;
  std::optional<ForkAlvo> forkAlvo_;
  QPointer<ForkWorktreeSheet> sheet_;
  bool probing_ = false;
};
