#include "teams/view/group_sidebar.h"

#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include "groups/group_names.h"
#include "teams/sidebar_width.h"
#include "teams/view/group_name_sheet.h"
#include "kit/widgets/icon_button.h"
#include "teams/view/sidebar_button.h"
#include "teams/view/teams_list_view.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/text/text_lines.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "kit/widgets/plain_label.h"

GroupSidebar::GroupSidebar(TeamsSidebarParts parts, std::function<void()> onCollapse, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)), onCollapse_(std::move(onCollapse)) {
  setObjectName(QStringLiteral("groupSidebar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(4);
  auto* header = new QHBoxLayout;
  header->setSpacing(2);
  QLabel* title = PlainLabel::create(this, DisplayFonts::system(11, QFont::DemiBold));
  title->setObjectName(QStringLiteral("teamsTitle"));
  title->setText(localized(QStringLiteral("Teams Title")));
  PlainLabel::setTextColor(title, Theme::Colors::textSecondary());
  header->addWidget(title);
  header->addStretch(1);
  plus_ = SidebarButton::make(QStringLiteral("plus"), localized(QStringLiteral("Teams New")), Theme::Colors::textSecondary, this);
  plus_->setObjectName(QStringLiteral("teamsNew"));
  connect(plus_, &QAbstractButton::clicked, this, &GroupSidebar::startNewTeam);
  header->addWidget(plus_);
  collapse_ = SidebarButton::make(QStringLiteral("sidebar.left"), localized(QStringLiteral("Teams Collapse")),
                                  Theme::Colors::textSecondary, this);
  collapse_->setObjectName(QStringLiteral("teamsCollapse"));
  connect(collapse_, &QAbstractButton::clicked, this, [this] { if (onCollapse_) onCollapse_(); });
  header->addWidget(collapse_);
  column->addLayout(header);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  list_ = new TeamsListView(parts_, scroll);
  connect(list_, &TeamsListView::reloaded, this, &GroupSidebar::scheduleLog);
  scroll->setWidget(list_);
  column->addWidget(scroll, 1);
  buildHandle();
  applyWidth();
}

ResizeHandle::Options GroupSidebar::handleOptions() {
  ResizeHandle::Options options;
  options.axis = Qt::Horizontal;
  options.grows = ResizeHandle::Grows::downOrRight;
  options.thickness = 8;
  options.minimum = SidebarWidth::kNarrowest;
  options.maximum = [] { return double(SidebarWidth::kWidest); };
  options.wholePoints = true;
  return options;
}

// Placed over the trailing edge in resizeEvent.
void GroupSidebar::buildHandle() {
  ResizeHandle::Options options = handleOptions();
  options.maximum = [this] { return double(std::clamp(room_, SidebarWidth::kNarrowest, SidebarWidth::kWidest)); };
  options.start = [] { return SidebarWidth::stored(QSettings()); };
  options.onLive = [this](double shown) {
    larguraAoVivo_ = int(shown);
    applyWidth();
  };
  options.onCommit = [this](double stored) {
    QSettings().setValue(SidebarWidth::kKey, int(stored));
    larguraAoVivo_.reset();
    applyWidth();
  };
  handle_ = new ResizeHandle(std::move(options), this);
  handle_->setObjectName(QStringLiteral("teamsResizeHandle"));
}

int GroupSidebar::shownWidth() const {
  return SidebarWidth::shown(larguraAoVivo_ ? double(*larguraAoVivo_) : SidebarWidth::stored(QSettings()));
}

// The sidebar is exactly its shown width, or the room its host leaves when that is less: the cards
// beside it take what is left.
void GroupSidebar::applyWidth() {
  const int width = std::min(shownWidth(), std::max(SidebarWidth::kNarrowest, room_));
  if (minimumWidth() != width || maximumWidth() != width) setFixedWidth(width);
}

void GroupSidebar::setRoom(int room) {
  if (room == room_) return;
  room_ = room;
  applyWidth();
}

void GroupSidebar::refresh() { list_->scheduleReload(); }

void GroupSidebar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  handle_->setGeometry(width() - handle_->thickness(), 0, handle_->thickness(), height());
  handle_->raise();
  scheduleLog();
}

void GroupSidebar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (QWidget* above = parentWidget(); above; above = above->parentWidget()) above->installEventFilter(this);
  scheduleLog();
}

bool GroupSidebar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Move) scheduleLog();
  return QWidget::eventFilter(watched, event);
}

void GroupSidebar::scheduleLog() {
  if (logPending_) return;
  logPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        logPending_ = false;
        log_.write(*this);
      },
      Qt::QueuedConnection);
}

void GroupSidebar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor fill = Theme::Colors::rowFill();
  fill.setAlphaF(fill.alphaF() * 0.5);
  painter.fillRect(rect(), fill);
}

void GroupSidebar::startNewTeam() {
  if (!parts_.groups) return;
  QSet<QString> taken;
  for (const WorkGroup& group : parts_.groups->groups()) taken.insert(group.name);
  if (sheet_) sheet_->close();  // its end clears the name: the new one is set after
  novoGrupoNome_ = GroupNames::suggest(taken);
  auto* sheet = new GroupNameSheet(
      {}, *parts_.groups,
      {[this] { return novoGrupoNome_.value_or(QString()); }, [this](const QString& name) { novoGrupoNome_ = name; }},
      [this] { closeSheet(); }, [this] { criarGrupoVazio(); }, window());
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  connect(sheet, &QDialog::finished, this, [this] { novoGrupoNome_.reset(); });
  sheet_ = sheet;
  sheet->open();
}

void GroupSidebar::closeSheet() {
  novoGrupoNome_.reset();
  if (sheet_) sheet_->close();
}

void GroupSidebar::criarGrupoVazio() {
  if (!parts_.groups || TextLines::oneLineName(novoGrupoNome_.value_or(QString())).isEmpty()) return;
  const WorkGroup group = parts_.groups->create(*novoGrupoNome_, {});
  if (group.id.isEmpty()) return;
  closeSheet();
  Toaster::shared().show(localizedFormat(QStringLiteral("Teams Created Empty"), {group.name}), Toaster::Style::success);
}
