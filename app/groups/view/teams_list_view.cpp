#include "groups/view/teams_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSettings>
#include <QToolTip>
#include <memory>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "groups/sidebar/sidebar_cards.h"
#include "groups/sidebar/team_drops.h"
#include "groups/sidebar/teams_sidebar_actions.h"
#include "groups/view/group_palette_popup.h"
#include "groups/view/teams_line_menu.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"
#include "kit/toaster.h"
#include "worktrees/repo_identity.h"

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
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("teamsRenameField"));
  field_->hide();
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::returnPressed, this, &TeamsListView::commitRename);
  if (parts_.present()) {
    connect(parts_.registry, &CardRegistry::sessionsChanged, this, [this] {
      watchCards();
      forgetLookups();
      scheduleReload();
    });
    connect(parts_.live, &LiveMatching::resolvedChanged, this, &TeamsListView::scheduleReload);
    // A session that starts or ends may have written its transcript.
    connect(parts_.live, &LiveMatching::liveSessionsChanged, this, [this] {
      forgetLookups();
      scheduleReload();
    });
    connect(parts_.layout, &CockpitLayoutState::focusedChanged, this, &TeamsListView::scheduleReload);
    connect(parts_.groups, &WorkGroupStore::groupsChanged, this, &TeamsListView::scheduleReload);
  }
  for (auto signal : {&SessionPrefs::favoritesChanged, &SessionPrefs::favoriteInfoChanged, &SessionPrefs::aliasesChanged})
    connect(&SessionPrefs::shared(), signal, this, &TeamsListView::scheduleReload);
  connect(&RepoIdentity::shared(), &RepoIdentity::changed, this, [this] {
    forgetLookups();
    scheduleReload();
  });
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

bool TeamsListView::canResume(const QString& sessionId) const {
  const auto it = resumable_.constFind(sessionId);
  if (it != resumable_.cend()) return *it;
  return *resumable_.insert(sessionId, ResumableSession::canResume(sessionId));
}

bool TeamsListView::isWorktree(const QString& folder) const {
  const auto it = worktrees_.constFind(folder);
  if (it != worktrees_.cend()) return *it;
  return *worktrees_.insert(folder, RepoIdentity::shared().isWorktree(folder));
}

void TeamsListView::forgetLookups() {
  resumable_.clear();
  worktrees_.clear();
}

TeamsSidebarLines::Inputs TeamsListView::inputs(const QList<CockpitSession*>& cards,
                                                const QList<FavoriteInfo>& favorites) const {
  LiveMatching* live = parts_.live;
  return TeamsSidebarLines::Inputs{
      .groups = *parts_.groups,
      .cards = cards,
      .resolved = live->resolved(),
      .live = live->liveSessions(),
      .favorites = favorites,
      .filter = parts_.filter ? parts_.filter() : GroupFilter::all(),
      .focused = parts_.layout->focused(),
      .favoritesOpen = SettingsValues::readBool(QSettings(), kFavoritesOpenKey, false),
      .canResume = [this](const QString& id) { return canResume(id); },
      .isWorktree = [this](const QString& folder) { return isWorktree(folder); },
      .displayName = [](const std::optional<QString>& id, const QString& fallback) {
        return CardTitles::displayName(id, fallback);
      },
      .liveCwd = [live](const CockpitSession& card) { return live->liveCwd(card); }};
}

void TeamsListView::reloadNow() {
  reloadPending_ = false;
  if (!parts_.present()) return;
  ++reloads_;
  const QList<CockpitSession*> cards = SidebarCards::topLevel(parts_.registry->sessions());
  const QList<FavoriteInfo> favorites = SessionPrefs::shared().favoriteList();
  QList<TeamsLine> next = TeamsSidebarLines::build(inputs(cards, favorites));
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
}

void TeamsListView::relayout() {
  tops_.clear();
  int y = 0;
  for (const TeamsLine& line : std::as_const(lines_)) {
    tops_.append(y);
    y += TeamsLinePainter::height(line) + 1;
  }
  height_ = y;
  setFixedHeight(std::max(height_, 1));
  update();
}

void TeamsListView::updatePulse() {
  bool working = false;
  for (const TeamsLine& line : std::as_const(lines_)) working = working || (isRow(line) && line.estado == EstadoDaSessao::working);
  if (working && !pulse_.isActive()) pulse_.start();
  if (!working) pulse_.stop();
}

QSize TeamsListView::sizeHint() const { return {200, std::max(height_, 1)}; }

int TeamsListView::lineIndex(const QString& key) const {
  for (qsizetype i = 0; i < lines_.size(); ++i)
    if (lines_[i].key == key) return int(i);
  return -1;
}

QRect TeamsListView::lineRect(int index) const {
  if (index < 0 || index >= tops_.size()) return {};
  return {0, tops_[index], width(), TeamsLinePainter::height(lines_[index])};
}

int TeamsListView::lineAt(const QPoint& point) const {
  for (int i = 0; i < tops_.size(); ++i)
    if (lineRect(i).contains(point)) return i;
  return -1;
}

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
    look.editing = rename_ && field_->isVisible() && field_->geometry().intersects(rect);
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
  if (line.cardId && isRow(line)) startDrag(line);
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
  if (index < 0 || TeamsLinePainter::partAt(lines_[index], lineRect(index), event->position().toPoint()) != Part::body)
    return mousePressEvent(event);
  doubleActivate(index);
}

void TeamsListView::activate(int index, Part part) {
  if (!parts_.present() || index < 0 || index >= lines_.size()) return;
  const TeamsLine line = lines_[index];
  const GroupFilter filter = parts_.filter ? parts_.filter() : GroupFilter::all();
  switch (line.kind) {
    case LineKind::favoritesHeader:
      QSettings().setValue(kFavoritesOpenKey, !line.open);
      return reloadNow();
    case LineKind::favorite:
      if (part == Part::reopen && !line.open && line.canResume) return reopenFavorite(line);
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
      if (part == Part::reopen) return reopenMember(line);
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

void TeamsListView::reopenMember(const TeamsLine& line) {
  if (!parts_.present() || !line.sessionId) return;
  const std::optional<WorkGroup> group = parts_.groups->groupWithId(line.groupId);
  GroupMemberInfo member;
  for (const GroupMemberInfo& info : group ? WorkGroupStore::members(*group, parts_.live->liveSessions()) : QList<GroupMemberInfo>())
    if (info.sessionId == *line.sessionId) member = info;
  if (member.sessionId.isEmpty()) return;
  const QString name = member.name;
  parts_.reopen->reopenMember(member, line.canResume, [name](CardReopen::Outcome outcome) {
    TeamsSidebarActions::tell({true, TeamsSidebarActions::memberReopenToast(outcome, name)});
  });
}

void TeamsListView::reopenFavorite(const TeamsLine& line) {
  if (!parts_.present() || !line.sessionId) return;
  const auto stored = SessionPrefs::shared().favoriteInfo().constFind(*line.sessionId);
  if (stored == SessionPrefs::shared().favoriteInfo().cend()) return;
  const std::optional<FavoriteInfo> favorite = *stored;
  const QString name = favorite->name;
  parts_.reopen->reopenFavorite(*favorite, [name](CardReopen::Outcome outcome) {
    TeamsSidebarActions::tell({true, TeamsSidebarActions::favoriteReopenToast(outcome, name)});
  });
}

void TeamsListView::openPalette(const TeamsLine& line) {
  if (!parts_.present()) return;
  if (palette_) palette_->close();
  const QRect dot = TeamsLinePainter::partRect(line, lineRect(lineIndex(line.key)), Part::colorDot);
  palette_ = new GroupPalettePopup(*parts_.groups, line.groupId, line.colorHex, this);
  palette_->popUpBelow(mapToGlobal(dot.bottomLeft()));
}

void TeamsListView::startDrag(const TeamsLine& line) {
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setText(line.cardId->toString(QUuid::WithoutBraces).toUpper());
  drag->setMimeData(mime);
  const QFont font = DisplayFonts::system(11);
  QPixmap label(QFontMetrics(font).horizontalAdvance(line.text) + 8, QFontMetrics(font).height() + 4);
  label.fill(Qt::transparent);
  QPainter painter(&label);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(label.rect(), Qt::AlignCenter, line.text);
  painter.end();
  drag->setPixmap(label);
  drag->exec(Qt::MoveAction | Qt::CopyAction);
}

void TeamsListView::contextMenuEvent(QContextMenuEvent* event) {
  const int index = lineAt(event->pos());
  if (index < 0 || !parts_.present()) return;
  TeamsLineMenu::Actions actions{
      .fullView = [this](const QUuid& id) { if (parts_.present()) parts_.layout->enterFullView(id); },
      .renameSession = [this](const std::optional<QString>& id, const QString& name) { startSessionRename(id, name); },
      .removeFromTeam = [this](const QString& sessionId) {
        if (!parts_.present()) return;
        const QList<CockpitSession*> cards = parts_.registry->sessions();
        TeamsSidebarActions::tell(TeamDrops::mover(*parts_.groups, {SidebarCards::ids(cards), parts_.live->resolved()}, {sessionId}, std::nullopt, true));
      },
      .reopen = [this](const QString& key) { if (lineIndex(key) >= 0) reopenMember(lines_[lineIndex(key)]); },
      .renameGroup = [this](const QString& groupId) { startGroupRename(groupId); },
      .deleteGroup = [this](const QString& groupId) {
        if (!parts_.present()) return;
        if (const auto group = parts_.groups->groupWithId(groupId))
          parts_.setFilter(TeamsSidebarActions::deleteGroup(*parts_.groups, *group, parts_.filter()));
      },
      .unfavorite = [](const QString& sessionId) { SessionPrefs::shared().setFavorite(false, sessionId, std::nullopt); },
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
  if (!parts_.present()) return false;
  const QList<CockpitSession*> cards = parts_.registry->sessions();
  const TeamDrops::Outcome outcome = TeamDrops::mover(*parts_.groups, {SidebarCards::ids(cards), parts_.live->resolved()}, texts, groupId, false);
  TeamsSidebarActions::tell(outcome);
  return outcome.handled;
}

void TeamsListView::startGroupRename(const QString& groupId) {
  const std::optional<WorkGroup> group = parts_.groups ? parts_.groups->groupWithId(groupId) : std::nullopt;
  if (!group) return;
  rename_ = Rename{true, groupId};
  field_->setFont(DisplayFonts::system(13));
  field_->setText(group->name);
  placeField();
  field_->show();
  field_->setFocus();
  field_->selectAll();
  update();
}

void TeamsListView::startSessionRename(const std::optional<QString>& sessionId, const QString& name) {
  if (!sessionId) {
    Toaster::shared().show(localized(QStringLiteral("Sidebar Rename Unavailable")), Toaster::Style::info);
    return;
  }
  rename_ = Rename{false, *sessionId};
  field_->setFont(DisplayFonts::system(12));
  field_->setText(name);
  placeField();
  field_->show();
  field_->setFocus();
  field_->selectAll();
  update();
}

void TeamsListView::placeField() {
  if (!rename_) return;
  int index = -1;
  for (int i = 0; i < lines_.size() && index < 0; ++i) {
    const TeamsLine& line = lines_[i];
    if (rename_->group ? line.kind == LineKind::groupHeader && line.groupId == rename_->id
                       : isRow(line) && line.sessionId == rename_->id)
      index = i;
  }
  if (index < 0) return cancelRename();
  field_->setGeometry(TeamsLinePainter::nameRect(lines_[index], lineRect(index)));
}

void TeamsListView::commitRename() {
  if (!rename_ || !parts_.present()) return cancelRename();
  const Rename done = *rename_;
  const QString typed = field_->text();
  cancelRename();
  if (done.group) parts_.groups->rename(done.id, typed);
  else TeamsSidebarActions::renameSession(*parts_.names, done.id, typed);
}

void TeamsListView::cancelRename() {
  rename_.reset();
  field_->hide();
  update();
}

bool TeamsListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancelRename();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TeamsListView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int index = lineAt(help->pos());
  const QString tip = index >= 0 ? TeamsLineMenu::help(lines_[index], TeamsLinePainter::partAt(lines_[index], lineRect(index), help->pos()))
                                 : QString();
  if (tip.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(help->globalPos(), tip, this);
  return true;
}
