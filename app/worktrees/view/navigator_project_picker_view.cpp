#include "worktrees/view/navigator_project_picker_view.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "worktrees/view/centred_page_column.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/sprite_animation_view.h"
#include "kit/widgets/symbol_view.h"
#include "navigation/model/workbench_tiles.h"

namespace {

QLabel* projectTileLine(QWidget* parent, const QFont& font, Theme::DynamicColor color, const QString& name) {
  QLabel* label = PlainLabel::create(parent, font);
  label->setObjectName(name);
  PlainLabel::setTextColor(label, color());
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

// One project: folder icon, name, folder and count, a chevron; the whole tile is the button.
class NavigatorProjectPickerView::Tile : public QAbstractButton {
 public:
  explicit Tile(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    icon_ = new QWidget(this);
    icon_->setFixedWidth(32);
    auto* iconColumn = new QHBoxLayout(icon_);
    iconColumn->setContentsMargins(0, 0, 0, 0);
    row->addWidget(icon_);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    name_ = projectTileLine(this, DisplayFonts::system(13, QFont::DemiBold), Theme::Colors::textPrimary, QStringLiteral("tileName"));
    folder_ = projectTileLine(this, DisplayFonts::monospaced(10), Theme::Colors::textTertiary, QStringLiteral("tileFolder"));
    meta_ = projectTileLine(this, DisplayFonts::system(10), Theme::Colors::textSecondary, QStringLiteral("tileMeta"));
    for (QLabel* line : {name_, folder_, meta_}) text->addWidget(line);
    row->addLayout(text);
    row->addStretch(1);
    auto* chevron = new SymbolView(QStringLiteral("chevron.right"), 10, Theme::Colors::textTertiary, this);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
  }

  void show(const WorkspaceProject& project, qsizetype count, bool selected) {
    if (!symbol_ || symbol_->symbol() != folderSymbol(project)) {
      delete symbol_;
      symbol_ = new SymbolView(folderSymbol(project), 18, Theme::Colors::accent, icon_);
      symbol_->setAttribute(Qt::WA_TransparentForMouseEvents);
      icon_->layout()->addWidget(symbol_);
    }
    setText(project.name);
    const QString meta = localizedCount(QStringLiteral("Navigator Project Tile Meta"), count, {QString::number(count)});
    if (name_->text() != project.name) name_->setText(project.name);
    if (const QString folder = WorkbenchTiles::folderName(project.repoRoot); folder_->text() != folder) folder_->setText(folder);
    if (meta_->text() != meta) meta_->setText(meta);
    if (selected_ != selected) {
      selected_ = selected;
      update();
    }
  }

  bool selected() const { return selected_; }
  QList<QLabel*> lines() const { return {name_, folder_, meta_}; }

 protected:
  QSize sizeHint() const override { return layout()->sizeHint(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintTileFrame(painter, QRectF(rect()), selected_);
  }

 private:
  static QString folderSymbol(const WorkspaceProject& project) {
    return project.isFolderOnly ? QStringLiteral("folder") : QStringLiteral("folder.fill");
  }

  QWidget* icon_;
  SymbolView* symbol_ = nullptr;
  QLabel* name_;
  QLabel* folder_;
  QLabel* meta_;
  bool selected_ = false;
};

NavigatorProjectPickerView::NavigatorProjectPickerView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("projectPicker"));
  const CentredPageColumn::Parts frame = CentredPageColumn::fill(this, 560, 16);
  QWidget* column = frame.column;
  QVBoxLayout* stack = frame.stack;
  mascot_ = new SpriteAnimationView(SpriteAnimationID::idle, SpriteAnimationView::Playback::automatic, false, 1, 176, {},
                                    column);
  mascot_->setObjectName(QStringLiteral("mascot"));
  mascot_->setFixedHeight(88);
  stack->addWidget(mascot_);
  auto* block = new QVBoxLayout;
  block->setSpacing(8);
  auto* title = new QHBoxLayout;
  QLabel* heading = PlainLabel::create(column, DisplayFonts::system(13, QFont::DemiBold));
  heading->setText(localized(QStringLiteral("Navigator Pick Projects Title")));
  title->addWidget(heading);
  title->addStretch(1);
  add_ = new QPushButton(QStringLiteral("+ ") + localized(QStringLiteral("Navigator Add Project")), column);
  add_->setObjectName(QStringLiteral("addProject"));
  add_->setFont(DisplayFonts::system(11));
  connect(add_, &QPushButton::clicked, this, [this] { if (onAddProject) onAddProject(); });
  title->addWidget(add_);
  block->addLayout(title);
  empty_ = PlainLabel::create(column, DisplayFonts::system(11));
  empty_->setObjectName(QStringLiteral("projectsEmpty"));
  empty_->setText(localized(QStringLiteral("Navigator Pick Projects Empty")));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setContentsMargins(0, 16, 0, 16);
  PlainLabel::setTextColor(empty_, Theme::Colors::textTertiary());
  block->addWidget(empty_);
  block->addWidget(buildStarts(column));
  list_ = new QVBoxLayout;
  list_->setSpacing(8);
  block->addLayout(list_);
  stack->addLayout(block);
  stack->addStretch(1);
}

QWidget* NavigatorProjectPickerView::buildStarts(QWidget* parent) {
  starts_ = new QWidget(parent);
  starts_->setObjectName(QStringLiteral("projectsStarts"));
  auto* column = new QVBoxLayout(starts_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QLabel* line = PlainLabel::create(starts_, DisplayFonts::system(11));
  line->setObjectName(QStringLiteral("projectsStartHint"));
  line->setText(localized(QStringLiteral("Navigator Pick Projects Start Hint")));
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignCenter);
  PlainLabel::setTextColor(line, Theme::Colors::textSecondary());
  column->addWidget(line);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  newSession_ = new QPushButton(QStringLiteral("+ ") + localized(QStringLiteral("Cockpit New Session")), starts_);
  newSession_->setObjectName(QStringLiteral("projectsNewSession"));
  newShell_ = new QPushButton(localized(QStringLiteral("Terminal")), starts_);
  newShell_->setObjectName(QStringLiteral("projectsNewShell"));
  for (QPushButton* button : {newSession_, newShell_}) {
    button->setFont(DisplayFonts::system(11));
    button->setAutoDefault(false);
    row->addWidget(button);
  }
  row->addStretch(1);
  column->addLayout(row);
  connect(newSession_, &QPushButton::clicked, this, [this] { if (onNewSession) onNewSession(); });
  connect(newShell_, &QPushButton::clicked, this, [this] { if (onNewShell) onNewShell(); });
  return starts_;
}

void NavigatorProjectPickerView::update(const AppWorkspace& workspace, const QList<RepoGroup>& repos) {
  QStringList order;
  QSet<QString> shown;
  for (const WorkspaceProject& project : workspace.projects) {
    if (shown.contains(project.id)) continue;
    shown.insert(project.id);
    order.append(project.id);
    Tile* tile = tileFor(project);
    const bool selected = workspace.selectedProjectId && *workspace.selectedProjectId == project.id;
    tile->show(project, WorkbenchTiles::worktreeCount(project, repos), selected);
  }
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (shown.contains(it.key())) {
      ++it;
      continue;
    }
    delete it.value();
    it = tiles_.erase(it);
  }
  if (order != order_) {
    for (const QString& id : order) list_->removeWidget(tiles_.value(id));
    for (const QString& id : order) list_->addWidget(tiles_.value(id));
    order_ = order;
  }
  empty_->setVisible(order.isEmpty());
  starts_->setVisible(order.isEmpty());
}

NavigatorProjectPickerView::Tile* NavigatorProjectPickerView::tileFor(const WorkspaceProject& project) {
  if (Tile* kept = tiles_.value(project.id)) {
    kept->disconnect(this);
  } else {
    kept = new Tile(this);
    kept->setObjectName(QStringLiteral("projectTile.") + project.id);
    tiles_.insert(project.id, kept);
    ++tilesMade_;
  }
  Tile* tile = tiles_.value(project.id);
  connect(tile, &QAbstractButton::clicked, this, [this, project] { if (onSelect) onSelect(project); });
  return tile;
}

void NavigatorProjectPickerView::paintTileFrame(QPainter& painter, const QRectF& rect, bool selected) {
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal line = selected ? 1.5 : 1;
  const QRectF inner = rect.adjusted(line / 2, line / 2, -line / 2, -line / 2);
  QColor outline = selected ? Theme::Colors::accent() : Theme::Colors::hairline();
  if (selected) outline.setAlphaF(0.45);
  painter.setPen(QPen(outline, line));
  painter.setBrush(Theme::Colors::surface());
  painter.drawRoundedRect(inner, 12, 12);
}

QAbstractButton* NavigatorProjectPickerView::tile(const QString& projectId) const { return tiles_.value(projectId); }

QList<QLabel*> NavigatorProjectPickerView::tileLines(const QString& projectId) const {
  const Tile* tile = tiles_.value(projectId);
  return tile ? tile->lines() : QList<QLabel*>{};
}

bool NavigatorProjectPickerView::tileSelected(const QString& projectId) const {
  const Tile* tile = tiles_.value(projectId);
  return tile && tile->selected();
}

void NavigatorProjectPickerView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  mascot_->setPlaying(true);
}

void NavigatorProjectPickerView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  mascot_->setPlaying(false);
}
