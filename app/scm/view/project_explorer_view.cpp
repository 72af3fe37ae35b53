#include "scm/view/project_explorer_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "scm/explorer_rows.h"
#include "scm/view/explorer_event_log.h"
#include "scm/view/file_tree_view.h"
#include "worktrees/workspace_store.h"

namespace {

QFont explorerViewFont(qreal points, QFont::Weight weight = QFont::Normal) {
  QFont font;
  font.setPointSizeF(points);
  font.setWeight(weight);
  return font;
}

}  // namespace

ProjectExplorerView::ProjectExplorerView(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store,
                                         QWidget* parent)
    : QWidget(parent), workspace_(workspace), rows_(new ExplorerRows(workspace, worktrees, store, this)) {
  setObjectName(QStringLiteral("projectExplorer"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* tabScroll = new QScrollArea(this);
  tabScroll->setObjectName(QStringLiteral("explorerTabs"));
  tabScroll->setFrameShape(QFrame::NoFrame);
  tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabScroll->setWidgetResizable(true);
  auto* tabHost = new QWidget(tabScroll);
  tabRow_ = new QHBoxLayout(tabHost);
  tabRow_->setContentsMargins(8, 4, 8, 4);
  tabRow_->setSpacing(4);
  tabRow_->addStretch(1);
  tabScroll->setWidget(tabHost);
  tabScroll->setFixedHeight(32);
  column->addWidget(tabScroll);
  column->addWidget(HairlineDivider::make(this));

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(8, 4, 8, 4);
  toolbar->setSpacing(8);
  auto* title = new QLabel(localized(QStringLiteral("Explorer Title")), this);
  title->setFont(explorerViewFont(11, QFont::DemiBold));
  title->setStyleSheet(QStringLiteral("color: %1").arg(Theme::Colors::textSecondary().name()));
  toolbar->addWidget(title);
  toolbar->addStretch(1);
  dotfiles_ = new QCheckBox(localized(QStringLiteral("Explorer Dotfiles")), this);
  dotfiles_->setObjectName(QStringLiteral("explorerDotfiles"));
  dotfiles_->setFont(explorerViewFont(10));
  connect(dotfiles_, &QCheckBox::clicked, this, [this](bool on) { workspace_->setShowDotfiles(on); });
  toolbar->addWidget(dotfiles_);
  column->addLayout(toolbar);
  column->addWidget(HairlineDivider::make(this));

  body_ = new QStackedWidget(this);
  tree_ = new FileTreeView(rows_, workspace_, body_);
  empty_ = new QLabel(localized(QStringLiteral("Explorer No Projects")), body_);
  empty_->setObjectName(QStringLiteral("explorerEmpty"));
  empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  empty_->setWordWrap(true);  // the panel narrows beside a wide Teams sidebar
  empty_->setContentsMargins(16, 16, 16, 16);
  empty_->setFont(explorerViewFont(11));
  empty_->setStyleSheet(QStringLiteral("color: %1").arg(Theme::Colors::textTertiary().name()));
  body_->addWidget(tree_);
  body_->addWidget(empty_);
  column->addWidget(body_, 1);

  connect(workspace_, &WorkspaceStore::workspacesChanged, this, &ProjectExplorerView::workspaceChanged);
  connect(workspace_, &WorkspaceStore::activeIdChanged, this, &ProjectExplorerView::workspaceChanged);
  if (const std::optional<AppWorkspace> active = workspace_->active()) selectedProjectId_ = active->selectedProjectId;
  connect(rows_, &QAbstractItemModel::modelReset, this, &ProjectExplorerView::scheduleLog);
  connect(rows_, &QAbstractItemModel::dataChanged, this, &ProjectExplorerView::scheduleLog);
  rows_->rebuild();
  rebuildTabs();
  updateBody();
}

// Once per event-loop turn, after the list laid out what changed.
void ProjectExplorerView::scheduleLog() {
  if (logQueued_) return;
  logQueued_ = true;
  QMetaObject::invokeMethod(this, [this] {
    logQueued_ = false;
    ExplorerEventLog::panel(*this);
  }, Qt::QueuedConnection);
}

bool ProjectExplorerView::showsEmptyState() const { return body_->currentWidget() == empty_; }

void ProjectExplorerView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  appeared();
}

// With no stored explorer project the selected one is on show already, and it is stored when the
// selection moves on: writing it here, unchanged, would count as the user's change and make a
// card restore that is still probing its folders drop its selection.
void ProjectExplorerView::appeared() {
  scheduleLog();
  ensureSelectedWorktreeExpanded();
}

void ProjectExplorerView::ensureSelectedWorktreeExpanded() {
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active || !active->selectedProjectId || !active->selectedWorktreePath) return;
  if (!workspace_->isWorktreeExpanded(*active->selectedProjectId, *active->selectedWorktreePath))
    workspace_->toggleWorktreeExpanded(*active->selectedProjectId, *active->selectedWorktreePath);
}

// Coalesced to one look per event-loop turn: the store signals every write of the record.
void ProjectExplorerView::workspaceChanged() {
  if (changeQueued_) return;
  changeQueued_ = true;
  QMetaObject::invokeMethod(this, [this] {
    changeQueued_ = false;
    const std::optional<AppWorkspace> active = workspace_->active();
    const std::optional<QString> selected = active ? active->selectedProjectId : std::nullopt;
    if (selected != selectedProjectId_) {
      const std::optional<QString> shownBefore = selectedProjectId_;
      selectedProjectId_ = selected;
      if (selected && isVisible()) workspace_->setExplorerProject(selected);
      // Off screen the project on show so far is kept for when the explorer comes back.
      else if (selected && active && !active->explorerProjectId && shownBefore) workspace_->setExplorerProject(shownBefore);
    }
    rebuildTabs();
    updateBody();
  }, Qt::QueuedConnection);
}

void ProjectExplorerView::rebuildTabs() {
  for (QPushButton* tab : tabs_) delete tab;
  tabs_.clear();
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active) return;
  const QString activeId = rows_->activeProjectId();
  for (const WorkspaceProject& project : active->projects) {
    auto* tab = new QPushButton(project.name, tabRow_->parentWidget());
    tab->setObjectName(QStringLiteral("explorerTab"));
    tab->setProperty("projectId", project.id);
    tab->setFlat(true);
    tab->setCursor(Qt::PointingHandCursor);
    const bool on = project.id == activeId;
    tab->setProperty("active", on);
    tab->setFont(explorerViewFont(11, on ? QFont::DemiBold : QFont::Normal));
    tab->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 8px; border: none; border-radius: 6px; background: %1; }")
                           .arg(on ? Theme::Colors::rowFill().name(QColor::HexArgb) : QStringLiteral("transparent")));
    const QString id = project.id;
    connect(tab, &QPushButton::clicked, this, [this, id] { workspace_->setExplorerProject(id); });
    tabRow_->insertWidget(tabRow_->count() - 1, tab);
    tabs_.append(tab);
  }
}

void ProjectExplorerView::updateBody() {
  const std::optional<AppWorkspace> active = workspace_->active();
  dotfiles_->setChecked(active && active->showDotfiles.value_or(false));
  body_->setCurrentWidget(rows_->activeProjectId().isEmpty() ? static_cast<QWidget*>(empty_) : tree_);
}
