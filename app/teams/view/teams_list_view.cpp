#include "teams/view/teams_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSettings>
#include <QToolTip>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "teams/sidebar_cards.h"
#include "teams/teams_sidebar_actions.h"
#include "teams/view/group_palette_popup.h"
#include "teams/view/teams_line_menu.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"
#include "kit/toaster.h"
#include "worktrees/repo_identity.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

using LineKind = TeamsLine::Kind;
using Part = TeamsLinePainter::Part;
constexpr int kPulseMs = 600;

bool isRow(const TeamsLine& line) { return line.kind == LineKind::member || line.kind == LineKind::session; }

}  // namespace

TeamsListView::TeamsListView(TeamsSidebarParts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("teamsList"));
  setMouseTracking(true);
  setAcceptDrops(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  singleClick_.setSingleShot(true);
  connect(&singleClick_, &QTimer::timeout, this, [this] {
    const int index = lineIndex(pendingClickKey_);
    if (index >= 0) clickRow(lines_[index]);
  });
  pulse_.setInterval(kPulseMs);
  connect(&pulse_, &QTimer::timeout, this, [this] {
    pulsePhase_ = !pulsePhase_;
    for (const TeamsLine& line : std::as_const(lines_))
      if (line.estado == EstadoDaSessao::working && isRow(line)) repaintLine(line.key);
  });
  field_ = new TeamsRenameField(this);
  connect(field_, &TeamsRenameField::committed, this,
          [this](const TeamsRenameField::Target& target, const QString& typed) { commands_.commitRename(target, typed); });
  connect(field_, &TeamsRenameField::editingChanged, this, qOverload<>(&QWidget::update));
  if (parts_.present()) {
    connect(parts_.registry, &CardRegistry::sessionsChanged, this, [this] {
      watchCards();
      forgetLookupsAndReload();
    });
    connect(parts_.live, &LiveMatching::resolvedChanged, this, &TeamsListView::scheduleReload);
    // A session that starts or ends may have written its transcript.
    connect(parts_.live, &LiveMatching::liveSessionsChanged, this, &TeamsListView::forgetLookupsAndReload);
    connect(parts_.layout, &CockpitLayoutState::focusedChanged, this, &TeamsListView::scheduleReload);
    connect(parts_.groups, &WorkGroupStore::groupsChanged, this, &TeamsListView::scheduleReload);
    // The favourites are read again only when they change, not on every tick.
    for (auto signal : {&SessionPrefs::favoritesChanged, &SessionPrefs::favoriteInfoChanged})
      connect(parts_.prefs, signal, this, [this] {
        favorites_ = parts_.prefs->favoriteList();
        scheduleReload();
      });
    connect(parts_.prefs, &SessionPrefs::aliasesChanged, this, &TeamsListView::scheduleReload);
    favorites_ = parts_.prefs->favoriteList();
  }
  favoritesOpen_ = SettingsValues::readBool(QSettings(), kFavoritesOpenKey, false);
  connect(&RepoIdentity::shared(), &RepoIdentity::changed, this, &TeamsListView::forgetLookupsAndReload);
  watchCards();
  reloadNow();
}

void TeamsListView::watchCards() {
  if (!parts_.present()) return;
  for (CockpitSession* card : parts_.registry->sessions())
    connect(card, &CockpitSession::changed, this, &TeamsListView::cardChanged, Qt::UniqueConnection);
}

void TeamsListView::cardChanged(const QString& property) {
  if (property == QLatin1String("state")) scheduleReload();
}

void TeamsListView::scheduleReload() {
  if (reloadPending_) return;
  reloadPending_ = true;
  QMetaObject::invokeMethod(this, [this] { if (reloadPending_) reloadNow(); }, Qt::QueuedConnection);
}

void TeamsListView::forgetLookupsAndReload() {
  lookups_.forget();
  scheduleReload();
}

TeamsSidebarLines::Inputs TeamsListView::inputs(const QList<CockpitSession*>& cards, const QList<FavoriteInfo>& favorites) {
  LiveMatching* live = parts_.live;
  return TeamsSidebarLines::Inputs{
      .groups = *parts_.groups,
      .cards = cards,
      .resolved = live->resolved(),
      .live = live->liveSessions(),
      .favorites = favorites,
      .filter = parts_.filter ? parts_.filter() : GroupFilter::all(),
      .focused = parts_.layout->focused(),
      .favoritesOpen = favoritesOpen_,
      .canResume = [this](const QString& id) { return lookups_.canResume(id); },
      .isWorktree = [this](const QString& folder) { return lookups_.isWorktree(folder); },
      .displayName = [prefs = parts_.prefs](const std::optional<QString>& id, const QString& fallback) {
        return CardTitles::displayName(prefs->aliases(), id, fallback);
      },
      .liveCwd = [live](const CockpitSession& card) { return live->liveCwd(card); },
      .cardKey = [this](const CockpitSession& card) { return lookups_.cardKey(card.id()); }};
}

void TeamsListView::reloadNow() {
  reloadPending_ = false;
  if (!parts_.present()) return;
  ++reloads_;
  const QList<CockpitSession*> cards = SidebarCards::topLevel(parts_.registry->sessions());
  QList<TeamsLine> next = TeamsSidebarLines::build(inputs(cards, favorites_));
  repainted_ = 0;
  bool sameShape = next.size() == lines_.size();
  for (qsizetype i = 0; sameShape && i < next.size(); ++i)
    sameShape = next[i].key == lines_[i].key && TeamsLinePainter::height(next[i]) == TeamsLinePainter::height(lines_[i]);
  if (sameShape) {
    for (qsizetype i = 0; i < next.size(); ++i)
      if (!(next[i] == lines_[i])) {
        lines_[i] = std::move(next[i]);
        update(lineRect(int(i)));
        ++repainted_;
      }
  } else {
    lines_ = std::move(next);
    repainted_ = int(lines_.size());
    relayout();
  }
  placeField();
  updatePulse();
  Q_EMIT reloaded();
}

void TeamsListView::relayout() {
  layout_.place(lines_);
  setFixedHeight(std::max(layout_.height(), 1));
  update();
}

void TeamsListView::updatePulse() {
  bool working = false;
  for (const TeamsLine& line : std::as_const(lines_)) working = working || (isRow(line) && line.estado == EstadoDaSessao::working);
  if (working && !pulse_.isActive()) pulse_.start();
  if (!working) pulse_.stop();
}

QSize TeamsListView::sizeHint() const { return {200, std::max(layout_.height(), 1)}; }

int TeamsListView::lineIndex(const QString& key) const {
  for (qsizetype i = 0; i < lines_.size(); ++i)
    if (lines_[i].key == key) return int(i);
  return -1;
}

QRect TeamsListView::lineRect(int index) const { return layout_.rect(index, width()); }

int TeamsListView::lineAt(const QPoint& point) const { return layout_.at(point, width()); }

void TeamsListView::repaintLine(const QString& key) { update(lineRect(lineIndex(key))); }

void TeamsListView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (int i = 0; i < lines_.size(); ++i) {
    const QRect rect = lineRect(i);
    if (!rect.intersects(event->rect())) continue;
    const TeamsLine& line = lines_[i];
    TeamsLinePainter::Look look;
    look.hovered = line.key == hoverKey_;
    look.hoveredPart = hoverPart_;
    look.pulse = pulsePhase_;
    look.dropTarget = dropTarget_ && ((line.kind == LineKind::groupHeader && *dropTarget_ == line.groupId) ||
                                      (line.kind == LineKind::ungroupedHeader && dropTarget_->isEmpty()));
    look.editing = field_->target() && field_->isVisible() && field_->geometry().intersects(rect);
    TeamsLinePainter::paint(painter, line, rect, look);
  }
}

void TeamsListView::setHover(const QString& key, Part part) {
  if (key == hoverKey_ && part == hoverPart_) return;
  const QString before = hoverKey_;
  hoverKey_ = key;
  hoverPart_ = part;
  repaintLine(before);
  repaintLine(key);
  const int index = lineIndex(key);
  const bool link = index >= 0 && lines_[index].cardId && (isRow(lines_[index]) || lines_[index].kind == LineKind::favorite);
  if (link) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
}

void TeamsListView::leaveEvent(QEvent*) { setHover({}, Part::body); }

void TeamsListView::mousePressEvent(QMouseEvent* event) {
  pressIndex_ = event->button() == Qt::LeftButton ? lineAt(event->position().toPoint()) : -1;
  pressPos_ = event->position().toPoint();
}

void TeamsListView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const int index = lineAt(point);
  setHover(index >= 0 ? lines_[index].key : QString(),
           index >= 0 ? TeamsLinePainter::partAt(lines_[index], lineRect(index), point) : Part::body);
  if (!(event->buttons() & Qt::LeftButton) || pressIndex_ < 0 || pressIndex_ >= lines_.size()) return;
  if ((point - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
  const TeamsLine line = lines_[pressIndex_];
  pressIndex_ = -1;
  if (const std::optional<QString> text = TeamsSidebarLines::dragText(line)) startDrag(line, *text);
}

void TeamsListView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const int index = lineAt(point);
  if (event->button() != Qt::LeftButton || index < 0 || index != pressIndex_) return;
  pressIndex_ = -1;
  activate(index, TeamsLinePainter::partAt(lines_[index], lineRect(index), point));
}

void TeamsListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const int index = lineAt(event->position().toPoint());
  // The program icon is part of the row's name: a double click there renames too.
  const Part part = index < 0 ? Part::body : TeamsLinePainter::partAt(lines_[index], lineRect(index), event->position().toPoint());
  if (index < 0 || (part != Part::body && part != Part::program)) return mousePressEvent(event);
  doubleActivate(index);
}

void TeamsListView::activate(int index, Part part) {
  if (!parts_.present() || index < 0 || index >= lines_.size()) return;
  const TeamsLine line = lines_[index];
  const GroupFilter filter = parts_.filter ? parts_.filter() : GroupFilter::all();
  switch (line.kind) {
    case LineKind::favoritesHeader:
      favoritesOpen_ = !line.open;
      QSettings().setValue(kFavoritesOpenKey, favoritesOpen_);
      return reloadNow();
    case LineKind::favorite:
      if (part == Part::reopen && !line.open && line.canResume) return commands_.reopenFavorite(line);
      if (line.cardId) parts_.layout->enterFullView(*line.cardId);
      return;
    case LineKind::all: return parts_.setFilter(GroupFilter::all());
    case LineKind::ungroupedHeader: return parts_.setFilter(TeamsSidebarActions::afterUngroupedClick(filter));
    case LineKind::groupHeader:
      if (part == Part::colorDot) return openPalette(line);
      if (part == Part::pencil) return startGroupRename(line.groupId);
      return parts_.setFilter(TeamsSidebarActions::afterGroupClick(filter, line.groupId));
    case LineKind::emptyHint: return;
    case LineKind::member:
    case LineKind::session:
      if (part == Part::pencil) return startSessionRename(line.sessionId, line.text);
      if (part == Part::reopen) return commands_.reopenMember(line);
      // A double click (rename) wins over the single click.
      pendingClickKey_ = line.key;
      singleClick_.start(QApplication::doubleClickInterval());
      return;
  }
}

void TeamsListView::doubleActivate(int index) {
  if (index < 0 || index >= lines_.size() || !isRow(lines_[index])) return;
  singleClick_.stop();
  startSessionRename(lines_[index].sessionId, lines_[index].text);
}

void TeamsListView::clickRow(const TeamsLine& line) {
  if (parts_.present() && line.cardId) parts_.layout->enterFullView(*line.cardId);
}

void TeamsListView::openPalette(const TeamsLine& line) {
  if (!parts_.present()) return;
  if (palette_) palette_->close();
  const QRect dot = TeamsLinePainter::partRect(line, lineRect(lineIndex(line.key)), Part::colorDot);
  palette_ = new GroupPalettePopup(*parts_.groups, line.groupId, line.colorHex, this);
  palette_->popUpBelow(mapToGlobal(dot.bottomLeft()));
}

void TeamsListView::startDrag(const TeamsLine& line, const QString& text) {
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setText(text);
  drag->setMimeData(mime);
  drag->setPixmap(TeamsLinePainter::dragLabel(line.text, palette().color(QPalette::WindowText)));
  drag->exec(Qt::MoveAction | Qt::CopyAction);
}

void TeamsListView::contextMenuEvent(QContextMenuEvent* event) {
  const int index = lineAt(event->pos());
  if (index < 0 || !parts_.present()) return;
  TeamsLineMenu::Actions actions{
      .fullView = [this](const QUuid& id) { if (parts_.present()) parts_.layout->enterFullView(id); },
      .renameSession = [this](const std::optional<QString>& id, const QString& name) { startSessionRename(id, name); },
      .removeFromTeam = [this](const QString& sessionId) { commands_.removeFromTeam(sessionId); },
      .reopen = [this](const QString& key) { if (lineIndex(key) >= 0) commands_.reopenMember(lines_[lineIndex(key)]); },
      .renameGroup = [this](const QString& groupId) { startGroupRename(groupId); },
      .deleteGroup = [this](const QString& groupId) { commands_.deleteGroup(groupId); },
      .unfavorite = [prefs = parts_.prefs](const QString& sessionId) { prefs->setFavorite(false, sessionId, std::nullopt); },
      .groups = parts_.groups,
      .vaults = parts_.vaults};
  TeamsLineMenu::exec(lines_[index], actions, event->globalPos(), this);
}

std::optional<QString> TeamsListView::dropGroupAt(const QPoint& point, bool* onTarget) const {
  const int index = lineAt(point);
  *onTarget = index >= 0 && (lines_[index].kind == LineKind::groupHeader || lines_[index].kind == LineKind::ungroupedHeader);
  if (!*onTarget) return std::nullopt;
  return lines_[index].kind == LineKind::groupHeader ? lines_[index].groupId : QString();
}

void TeamsListView::setDropTarget(const std::optional<QString>& key) {
  if (key == dropTarget_) return;
  dropTarget_ = key;
  update();
}

void TeamsListView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TeamsListView::dragMoveEvent(QDragMoveEvent* event) {
  bool onTarget = false;
  const std::optional<QString> group = dropGroupAt(event->position().toPoint(), &onTarget);
  setDropTarget(onTarget ? std::optional<QString>(group.value_or(QString())) : std::nullopt);
  if (onTarget) event->acceptProposedAction();
  else event->ignore();
}

void TeamsListView::dragLeaveEvent(QDragLeaveEvent*) { setDropTarget(std::nullopt); }

void TeamsListView::dropEvent(QDropEvent* event) {
  bool onTarget = false;
  const std::optional<QString> group = dropGroupAt(event->position().toPoint(), &onTarget);
  setDropTarget(std::nullopt);
  const QStringList texts = event->mimeData()->text().split(u'\n', Qt::SkipEmptyParts);
  const bool handled = onTarget && dropTexts(texts, group && !group->isEmpty() ? group : std::nullopt);
  if (handled) event->acceptProposedAction();
  else event->ignore();
}

bool TeamsListView::dropTexts(const QStringList& texts, const std::optional<QString>& groupId) {
  return commands_.dropTexts(texts, groupId);
}

void TeamsListView::startGroupRename(const QString& groupId) {
  const std::optional<WorkGroup> group = parts_.groups ? parts_.groups->groupWithId(groupId) : std::nullopt;
  if (!group) return;
  field_->start({true, groupId}, group->name, 13);
  placeField();
}

void TeamsListView::startSessionRename(const std::optional<QString>& sessionId, const QString& name) {
  if (!sessionId) {
    Toaster::shared().show(localized(QStringLiteral("Sidebar Rename Unavailable")), Toaster::Style::info);
    return;
  }
  field_->start({false, *sessionId}, name, 12);
  placeField();
}

// Keeps the field over the line of what it renames; the field closes when that line is gone.
void TeamsListView::placeField() {
  const std::optional<TeamsRenameField::Target>& target = field_->target();
  if (!target) return;
  int index = -1;
  for (int i = 0; i < lines_.size() && index < 0; ++i) {
    const TeamsLine& line = lines_[i];
    if (target->group ? line.kind == LineKind::groupHeader && line.groupId == target->id
                      : isRow(line) && line.sessionId == target->id)
      index = i;
  }
  if (index < 0) return cancelRename();
  field_->setGeometry(TeamsLinePainter::nameRect(lines_[index], lineRect(index)));
}

void TeamsListView::commitRename() { field_->commit(); }

void TeamsListView::cancelRename() { field_->cancel(); }

bool TeamsListView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int index = lineAt(help->pos());
  const QString tip = index >= 0 ? TeamsLineMenu::help(lines_[index], TeamsLinePainter::partAt(lines_[index], lineRect(index), help->pos()))
                                 : QString();
  if (tip.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(help->globalPos(), PlainTooltip::of(tip), this);
  return true;
}
