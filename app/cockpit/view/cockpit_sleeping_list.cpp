#include "cockpit/view/cockpit_sleeping_list.h"

#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row_builder.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

// Shifts each line right by its depth.
class SleepingLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    indented.rect.adjust(index.data(CockpitSleepingList::kDepthRole).toInt() * CockpitSleepingList::kIndentPerDepth, 0,
                         0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }
};

bool isSessionRow(NavigatorRowKind kind) {
  switch (kind) {
    case NavigatorRowKind::sessionChild:
    case NavigatorRowKind::workdirChild:
      return true;
    case NavigatorRowKind::favoriteItem:
    case NavigatorRowKind::projectHeader:
    case NavigatorRowKind::worktree:
    case NavigatorRowKind::terminalChild:
    case NavigatorRowKind::mergedSectionHeader:
    case NavigatorRowKind::team:
    case NavigatorRowKind::teamMember:
      return false;
  }
  return false;
}

CockpitSleepingList::Line lineOf(const NavigatorRow& row) {
  return {row.id, row.title, int(row.depth), row.sessionId};
}

}  // namespace

CockpitSleepingList::CockpitSleepingList(CockpitStore* store, QWidget* parent) : QListWidget(parent), store_(store) {
  setObjectName(QStringLiteral("sleepingCards"));
  setFixedWidth(180);
  setFrameShape(QFrame::NoFrame);
  setItemDelegate(new SleepingLineDelegate(this));
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const QUuid id = QUuid::fromString(item->data(Qt::UserRole).toString());
    if (store_ && !id.isNull()) store_->wakeIfNeeded(id);
  });
  if (store_) connect(store_, &CockpitStore::sessionsChanged, this, &CockpitSleepingList::refresh);
  connect(&WorkspaceStore::shared(), &WorkspaceStore::workspacesChanged, this, &CockpitSleepingList::refresh);
  connect(&WorkspaceStore::shared(), &WorkspaceStore::activeIdChanged, this, &CockpitSleepingList::refresh);
  // A project finds its repository's worktrees once the identity cache knows the repository.
  connect(&RepoIdentity::shared(), &RepoIdentity::changed, this, &CockpitSleepingList::refresh);
  refresh();
}

void CockpitSleepingList::pageShown() {
  if (!worktrees_) {
    worktrees_ = new WorktreeStore(nullptr, this);
    connect(worktrees_, &WorktreeStore::reposChanged, this, &CockpitSleepingList::refresh);
  }
  worktrees_->refresh(WorkspaceStore::shared().discoverySeeds(), false);
}

NavigatorFilters CockpitSleepingList::filters() {
  NavigatorFilters filters;
  filters.showDeferred = true;
  return filters;
}

QList<CockpitSleepingList::Line> CockpitSleepingList::linesFor(const QList<NavigatorRow>& rows,
                                                               const QList<CockpitSession*>& cards) {
  QSet<QUuid> sleeping;
  for (const CockpitSession* card : cards)
    if (card->isDeferred()) sleeping.insert(card->id());
  QList<Line> lines;
  QSet<QUuid> held;
  std::optional<NavigatorRow> project;   // the header not written yet
  std::optional<NavigatorRow> worktree;  // the worktree not written yet
  bool underSleepingCard = false;        // the last session row was written
  for (const NavigatorRow& row : rows) {
    if (row.kind == NavigatorRowKind::projectHeader) {
      project = row;
      worktree.reset();
      underSleepingCard = false;
    } else if (row.kind == NavigatorRowKind::worktree) {
      worktree = row;
      underSleepingCard = false;
    } else if (isSessionRow(row.kind)) {
      underSleepingCard = row.sessionId && sleeping.contains(*row.sessionId);
      if (!underSleepingCard) continue;
      if (project) lines.append(lineOf(*std::exchange(project, std::nullopt)));
      if (worktree) lines.append(lineOf(*std::exchange(worktree, std::nullopt)));
      lines.append(lineOf(row));
      held.insert(*row.sessionId);
    } else if (row.kind == NavigatorRowKind::terminalChild && underSleepingCard && row.sessionId &&
               sleeping.contains(*row.sessionId)) {
      lines.append(lineOf(row));
    }
  }
  for (const CockpitSession* card : cards) {
    if (card->parentSessionId() || !card->isDeferred() || held.contains(card->id())) continue;
    lines.append({QStringLiteral("sleep:") + card->id().toString(QUuid::WithoutBraces).toUpper(),
                  card->localName().value_or(card->requestedName()), 0, card->id()});
  }
  return lines;
}

QList<CockpitSleepingList::Line> CockpitSleepingList::build(
    const std::optional<AppWorkspace>& workspace, const QList<RepoGroup>& repos, const QList<CockpitSession*>& cards,
    const std::function<QString(const CockpitSession&)>& cardFolder) {
  const QList<NavigatorRow> rows = NavigatorRowBuilder::repos(
      workspace, repos, NavigatorFilterLogic::sessions(cards, filters()), cardFolder, filters());
  return linesFor(rows, cards);
}

void CockpitSleepingList::refresh() {
  if (!store_) return showLines({});
  const CockpitStore* store = store_;
  showLines(build(WorkspaceStore::shared().active(), worktrees_ ? worktrees_->repos() : QList<RepoGroup>{},
                  store->sessions(), [store](const CockpitSession& card) { return store->liveCwd(card); }));
}

void CockpitSleepingList::showLines(const QList<Line>& lines) {
  clear();
  lines_ = lines;
  for (const Line& line : lines_) {
    // Outside text: a list item shows it as plain text.
    auto* item = new QListWidgetItem(line.text, this);
    item->setData(Qt::UserRole, line.card ? line.card->toString() : QString());
    item->setData(kDepthRole, line.depth);
    item->setToolTip(line.text);
  }
  setVisible(count() > 0);
}
