#include "worktrees/view/navigator_worktree_picker_view.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "kit/display_fonts.h"
#include "worktrees/view/centred_page_column.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "navigation/model/navigator_row_builder.h"
#include "worktrees/view/navigator_project_picker_view.h"
#include "kit/widgets/session_program_icon.h"

namespace {

using StatusTone = WorkbenchTiles::StatusItem::Tone;

QColor statusToneColor(StatusTone tone) {
  switch (tone) {
    case StatusTone::cancel: return Theme::Colors::cancel();
    case StatusTone::alarm: return Theme::Colors::alarm();
    case StatusTone::secondary: return Theme::Colors::textSecondary();
    case StatusTone::tertiary: return Theme::Colors::textTertiary();
  }
  return Theme::Colors::textTertiary();
}

QLabel* worktreeTileLabel(QWidget* parent, const QFont& font, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, font);
  PlainLabel::setTextColor(label, color);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// A plain button whose content is a layout of child widgets that let the clicks through.
class WorktreeTileButton : public QAbstractButton {
 public:
  explicit WorktreeTileButton(QWidget* parent, qreal fillOpacity = 0) : QAbstractButton(parent), fillOpacity_(fillOpacity) {
    setCursor(Qt::PointingHandCursor);
  }
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
  QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (fillOpacity_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::Colors::rowFill();
    fill.setAlphaF(fill.alphaF() * fillOpacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }

 private:
  qreal fillOpacity_;
};

// The small filled dot before a worktree's name: alarm for a gone folder, else green.
class WorktreeStateDot : public QWidget {
 public:
  explicit WorktreeStateDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(8, 12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setOrphan(bool orphan) {
    if (orphan == orphan_) return;
    orphan_ = orphan;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor green(52, 199, 89);
    green.setAlphaF(0.85);
    painter.setPen(Qt::NoPen);
    painter.setBrush(orphan_ ? Theme::Colors::alarm() : green);
    painter.drawEllipse(QRectF(0, 4, 8, 8));
  }

 private:
  bool orphan_ = false;
};

// What one session line shows; a line is redrawn only when this changes.
struct WorktreeTileSession {
  QUuid id;
  QString label;
  CockpitProgram program;
  bool operator==(const WorktreeTileSession&) const = default;
};

}  // namespace

// One worktree: the head (dot, name with the primary badge, branch, status line) with the removal
// menu beside it, then the sessions working there.
class NavigatorWorktreePickerView::Tile : public QWidget {
 public:
  explicit Tile(NavigatorWorktreePickerView* picker) : QWidget(picker), picker_(picker) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* headRow = new QHBoxLayout;
    headRow->setSpacing(4);
    head_ = new WorktreeTileButton(this);
    head_->setObjectName(QStringLiteral("tileHead"));
    auto* headLayout = new QHBoxLayout(head_);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(8);
    dot_ = new WorktreeStateDot(head_);
    headLayout->addWidget(dot_, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    name_ = worktreeTileLabel(head_, DisplayFonts::system(13, QFont::Medium), Theme::Colors::textPrimary());
    name_->setObjectName(QStringLiteral("tileName"));
    nameLine->addWidget(name_);
    badge_ = worktreeTileLabel(head_, DisplayFonts::system(8, QFont::DemiBold), Theme::Colors::textSecondary());
    badge_->setObjectName(QStringLiteral("primaryBadge"));
    badge_->setText(localized(QStringLiteral("Navigator Primary")));
    badge_->setContentsMargins(4, 1, 4, 1);
    badge_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(Theme::Colors::rowFill().name(QColor::HexArgb)));
    nameLine->addWidget(badge_);
    nameLine->addStretch(1);
    text->addLayout(nameLine);
    branch_ = worktreeTileLabel(head_, DisplayFonts::monospaced(10), Theme::Colors::textTertiary());
    branch_->setObjectName(QStringLiteral("tileBranch"));
    text->addWidget(branch_);
    status_ = new QWidget(head_);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    text->addWidget(status_);
    headLayout->addLayout(text, 1);
    headRow->addWidget(head_, 1);
    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("removalMenu"));
    menu_->setAutoRaise(true);
    menu_->setFixedSize(20, 20);
    menu_->setPopupMode(QToolButton::InstantPopup);
    menu_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* symbol = new SymbolView(QStringLiteral("ellipsis"), 11, Theme::Colors::textTertiary, menu_);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setGeometry(2, 2, 16, 16);
    auto* items = new QMenu(menu_);
    QAction* remove = items->addAction(localized(QStringLiteral("Worktree Remove")));
    remove->setObjectName(QStringLiteral("remove"));
    QAction* withBranch = items->addAction(localized(QStringLiteral("Worktree Remove With Branch")));
    withBranch->setObjectName(QStringLiteral("removeWithBranch"));
    QObject::connect(remove, &QAction::triggered, this, [this] { requestRemoval(false); });
    QObject::connect(withBranch, &QAction::triggered, this, [this] { requestRemoval(true); });
    menu_->setMenu(items);
    headRow->addWidget(menu_, 0, Qt::AlignTop);
    column->addLayout(headRow);
    sessionsPart_ = new QWidget(this);
    auto* sessions = new QVBoxLayout(sessionsPart_);
    sessions->setContentsMargins(0, 0, 0, 0);
    sessions->setSpacing(2);
    sessions->addWidget(HairlineDivider::make(sessionsPart_, Qt::Horizontal));
    sessionsTitle_ = worktreeTileLabel(sessionsPart_, DisplayFonts::system(10, QFont::DemiBold), Theme::Colors::textSecondary());
    sessionsTitle_->setObjectName(QStringLiteral("sessionsTitle"));
    sessions->addWidget(sessionsTitle_);
    column->addWidget(sessionsPart_);
    column->addStretch(1);
    QObject::connect(head_, &QAbstractButton::clicked, this, [this] {
      const NavigatorWorktreeNode node = node_;  // the host may update the tiles meanwhile
      if (picker_->onSelectWorktree) picker_->onSelectWorktree(node);
    });
  }

  void show(const NavigatorWorktreeNode& node, const std::optional<RepoGroup::Row>& row,
            const QList<WorktreeTileSession>& sessions, bool selected) {
    const bool first = !shown_;
    shown_ = true;
    if (first || node.displayName != node_.displayName || node.isPrimary != node_.isPrimary) {
      name_->setText(node.displayName);
      name_->setFont(DisplayFonts::system(13, node.isPrimary ? QFont::DemiBold : QFont::Medium));
      badge_->setVisible(node.isPrimary && !node.isFolder);
    }
    if (first || node.branch != node_.branch) {
      branch_->setText(node.branch.value_or(QString()));
      branch_->setVisible(node.branch.has_value());
    }
    dot_->setOrphan(node.isOrphan);
    node_ = node;
    showStatus(WorkbenchTiles::statusLine(row), first);
    menu_->setVisible(row && !row->tree.isMain);
    if (first || sessions != sessions_) showSessions(sessions);
    if (selected != selected_) {
      selected_ = selected;
      update();
    }
  }

  QAbstractButton* head() const { return head_; }
  QToolButton* menu() const { return menu_; }
  const std::optional<QList<WorkbenchTiles::StatusItem>>& statusItems() const { return statusItems_; }
  const QList<QAbstractButton*>& sessionLines() const { return lines_; }
  bool selected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    NavigatorProjectPickerView::paintTileFrame(painter, QRectF(rect()), selected_);
  }

 private:
  void requestRemoval(bool withBranch) {
    // The row is looked up at the moment of the click: one gone meanwhile does nothing.
    const std::optional<RepoGroup::Row> row = WorkbenchTiles::gitRow(picker_->project_, picker_->repos_, node_.path);
    if (row && picker_->onRemoveWorktree) picker_->onRemoveWorktree(*row, withBranch);
  }

  void showStatus(const std::optional<QList<WorkbenchTiles::StatusItem>>& items, bool first) {
    if (!first && items == statusItems_) return;
    statusItems_ = items;
    ++picker_->statusLinesDrawn_;
    QLayout* row = status_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    status_->setVisible(items.has_value());
    if (!items) return;
    for (const WorkbenchTiles::StatusItem& item : *items) {
      QLabel* label = worktreeTileLabel(status_, DisplayFonts::monospaced(10), statusToneColor(item.tone));
      label->setText(item.text);
      row->addWidget(label);
    }
    static_cast<QHBoxLayout*>(row)->addStretch(1);
  }

  void showSessions(const QList<WorktreeTileSession>& sessions) {
    sessions_ = sessions;
    qDeleteAll(lines_);
    lines_.clear();
    sessionsPart_->setVisible(!sessions.isEmpty());
    sessionsTitle_->setText(localizedFormat(QStringLiteral("Navigator Worktree Tile Sessions"), {QString::number(sessions.size())}));
    for (const WorktreeTileSession& session : sessions) {
      auto* line = new WorktreeTileButton(sessionsPart_, 0.4);
      line->setObjectName(QStringLiteral("session.") + session.id.toString(QUuid::WithoutBraces));
      line->setText(session.label);
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(4, 4, 4, 4);
      row->setSpacing(6);
      auto* icon = new SessionProgramIcon(session.program.isShell(), 11, line);
      icon->setAttribute(Qt::WA_TransparentForMouseEvents);
      row->addWidget(icon);
      QLabel* name = worktreeTileLabel(line, DisplayFonts::system(11), Theme::Colors::textPrimary());
      name->setText(session.label);
      row->addWidget(name, 1);
      auto* chevron = new SymbolView(QStringLiteral("chevron.right"), 8, Theme::Colors::textTertiary, line);
      chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
      row->addWidget(chevron);
      const QUuid id = session.id;
      QObject::connect(line, &QAbstractButton::clicked, this, [this, id] {
        if (picker_->onSelectSession) picker_->onSelectSession(id);
      });
      sessionsPart_->layout()->addWidget(line);
      lines_.append(line);
    }
  }

  NavigatorWorktreePickerView* picker_;
  WorktreeTileButton* head_;
  WorktreeStateDot* dot_;
  QLabel* name_;
  QLabel* badge_;
  QLabel* branch_;
  QWidget* status_;
  QToolButton* menu_;
  QWidget* sessionsPart_;
  QLabel* sessionsTitle_;
  QList<QAbstractButton*> lines_;
  NavigatorWorktreeNode node_;
  std::optional<QList<WorkbenchTiles::StatusItem>> statusItems_;
  QList<WorktreeTileSession> sessions_;
  bool shown_ = false;
  bool selected_ = false;
};

NavigatorWorktreePickerView::NavigatorWorktreePickerView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("worktreePicker"));
  const CentredPageColumn::Parts frame = CentredPageColumn::fill(this, 720, 12);
  QWidget* column = frame.column;
  QVBoxLayout* stack = frame.stack;
  auto* header = new QVBoxLayout;
  header->setSpacing(4);
  name_ = PlainLabel::create(column, DisplayFonts::system(15, QFont::DemiBold));
  name_->setObjectName(QStringLiteral("projectName"));
  folder_ = PlainLabel::create(column, DisplayFonts::monospaced(11));
  folder_->setObjectName(QStringLiteral("projectFolder"));
  PlainLabel::setTextColor(folder_, Theme::Colors::textTertiary());
  header->addWidget(name_);
  header->addWidget(folder_);
  stack->addLayout(header);
  auto* title = new QHBoxLayout;
  QLabel* heading = PlainLabel::create(column, DisplayFonts::system(12, QFont::DemiBold));
  PlainLabel::setTextColor(heading, Theme::Colors::textSecondary());
  heading->setText(localized(QStringLiteral("Navigator Pick Worktrees Title")));
  title->addWidget(heading);
  title->addStretch(1);
  newWorktree_ = new QPushButton(QStringLiteral("+ ") + localized(QStringLiteral("Navigator New Worktree")), column);
  newWorktree_->setObjectName(QStringLiteral("newWorktree"));
  newWorktree_->setFont(DisplayFonts::system(11));
  connect(newWorktree_, &QPushButton::clicked, this, [this] { if (onNewWorktree) onNewWorktree(); });
  title->addWidget(newWorktree_);
  stack->addLayout(title);
  grid_ = new QGridLayout;
  grid_->setSpacing(8);
  grid_->setColumnStretch(0, 1);
  grid_->setColumnStretch(1, 1);
  stack->addLayout(grid_);
  stack->addStretch(1);
}

NavigatorWorktreePickerView::~NavigatorWorktreePickerView() = default;

void NavigatorWorktreePickerView::update(const WorkspaceProject& project, const QList<RepoGroup>& repos,
                                         const QList<CockpitSession*>& sessions, const SessionPath& sessionPath,
                                         const std::optional<QString>& selectedPath) {
  if (name_->text() != project.name) name_->setText(project.name);
  const QString folder = Paths::tildeShortened(project.repoRoot);
  if (folder_->text() != folder) folder_->setText(folder);
  newWorktree_->setVisible(!project.isFolderOnly);
  project_ = project;
  repos_ = repos;
  const QList<NavigatorWorktreeNode> nodes = WorkbenchTiles::nodes(project, repos);
  // Each card's folder and each git row's folder is resolved once for the whole page.
  const QHash<QString, QList<CockpitSession*>> cards = WorkbenchTiles::cardsByFolder(sessions, sessionPath);
  const QHash<QString, RepoGroup::Row> gitRows = WorkbenchTiles::gitRows(project, repos);
  QSet<QString> shown;
  for (const NavigatorWorktreeNode& node : nodes) {
    shown.insert(node.path);
    const QString folder = Paths::canonical(node.path);
    QList<WorktreeTileSession> lines;
    for (CockpitSession* card : cards.value(folder))
      lines.append({card->id(), WorkbenchTiles::cardLabel(*card), card->program()});
    const auto row = gitRows.constFind(folder);
    tileFor(node)->show(node, row == gitRows.cend() ? std::nullopt : std::optional<RepoGroup::Row>(*row), lines,
                        NavigatorRowBuilder::pathsEqual(selectedPath, node.path));
  }
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (shown.contains(it.key())) {
      ++it;
      continue;
    }
    delete it.value();
    it = tiles_.erase(it);
  }
  placeTiles(WorkbenchTiles::rowsOfTwo(nodes));
}

NavigatorWorktreePickerView::Tile* NavigatorWorktreePickerView::tileFor(const NavigatorWorktreeNode& node) {
  if (Tile* kept = tiles_.value(node.path)) return kept;
  auto* tile = new Tile(this);
  tile->setObjectName(QStringLiteral("worktreeTile.") + node.path);
  tiles_.insert(node.path, tile);
  ++tilesMade_;
  return tile;
}

void NavigatorWorktreePickerView::placeTiles(const QList<QList<NavigatorWorktreeNode>>& rows) {
  QList<QStringList> paths;
  for (const QList<NavigatorWorktreeNode>& row : rows) {
    QStringList line;
    for (const NavigatorWorktreeNode& node : row) line.append(node.path);
    paths.append(line);
  }
  if (paths == rows_) return;
  rows_ = paths;
  for (Tile* tile : std::as_const(tiles_)) grid_->removeWidget(tile);
  for (int r = 0; r < paths.size(); ++r)
    for (int c = 0; c < paths[r].size(); ++c) grid_->addWidget(tiles_.value(paths[r][c]), r, c);
}

QList<QStringList> NavigatorWorktreePickerView::tileRows() const { return rows_; }

QWidget* NavigatorWorktreePickerView::tile(const QString& path) const { return tiles_.value(path); }

QAbstractButton* NavigatorWorktreePickerView::tileHead(const QString& path) const {
  const Tile* tile = tiles_.value(path);
  return tile ? tile->head() : nullptr;
}

std::optional<QList<WorkbenchTiles::StatusItem>> NavigatorWorktreePickerView::statusLine(const QString& path) const {
  const Tile* tile = tiles_.value(path);
  return tile ? tile->statusItems() : std::nullopt;
}

QList<QAbstractButton*> NavigatorWorktreePickerView::sessionLines(const QString& path) const {
  const Tile* tile = tiles_.value(path);
  return tile ? tile->sessionLines() : QList<QAbstractButton*>{};
}

QToolButton* NavigatorWorktreePickerView::removalMenu(const QString& path) const {
  const Tile* tile = tiles_.value(path);
  return tile && !tile->menu()->isHidden() ? tile->menu() : nullptr;
}

bool NavigatorWorktreePickerView::tileSelected(const QString& path) const {
  const Tile* tile = tiles_.value(path);
  return tile && tile->selected();
}
