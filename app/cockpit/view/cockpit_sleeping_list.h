// The list of sleeping cards beside the standalone cockpit view: the navigator's rows of the
// active workspace narrowed to the projects and worktrees that hold a sleeping card, those cards
// under them, each indented by its depth, then the sleeping top-level cards no row holds, by
// name. A click on a card's line wakes it. It keeps the page's worktree store, made when the
// page is first shown and refreshed (unforced) on every show.
#pragma once

#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "navigation/model/navigator_filters.h"
#include "navigation/model/navigator_row.h"
#include "worktrees/app_workspace.h"
#include "worktrees/repo_group.h"

class CockpitSession;
class CockpitStore;
class WorktreeStore;

class CockpitSleepingList : public QListWidget {
  Q_OBJECT
 public:
  struct Line {
    QString id;                  // the navigator row's id; "sleep:" + card id for a card no row holds
    QString text;
    int depth = 0;
    std::optional<QUuid> card;   // the card a click wakes
    bool operator==(const Line&) const = default;
  };
  static constexpr int kIndentPerDepth = 14;
  static constexpr int kDepthRole = Qt::UserRole + 1;

  CockpitSleepingList(CockpitStore* store, QWidget* parent = nullptr);

  // Re-reads the cards, the workspace and the worktrees.
  void refresh();
  // The page was shown: the worktree store is made on the first call, and refreshed unforced.
  void pageShown();
  WorktreeStore* worktreeStore() const { return worktrees_; }
  const QList<Line>& lines() const { return lines_; }

  // Shows these lines in place of the current ones.
  void showLines(const QList<Line>& lines);

  // The switches the list reads the cards with: sleeping cards shown, the rest at their defaults.
  static NavigatorFilters filters();
  // The lines of a workspace over the worktree store's groups and all the store's cards, each card
  // in the folder `cardFolder` gives.
  static QList<Line> build(const std::optional<AppWorkspace>& workspace, const QList<RepoGroup>& repos,
                           const QList<CockpitSession*>& cards,
                           const std::function<QString(const CockpitSession&)>& cardFolder);
  // The lines for the repositories pane's rows over `cards` (all of the store's).
  static QList<Line> linesFor(const QList<NavigatorRow>& rows, const QList<CockpitSession*>& cards);

 private:
  QPointer<CockpitStore> store_;
  WorktreeStore* worktrees_ = nullptr;
  QList<Line> lines_;
};
