#include "card/view/session_terminal_drawer.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/drawer/drawer_height.h"
#include "card/view/drawer/drawer_shell_list.h"
#include "card/view/drawer/drawer_shell_row.h"
#include "card/view/terminal_host.h"
#include "card/view/drawer_stage.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"

namespace {

QWidget* drawerDivider(QWidget* parent, Qt::Orientation orientation) {
  auto* line = new QWidget(parent);
  if (orientation == Qt::Horizontal)
    line->setFixedHeight(1);
  else
    line->setFixedWidth(1);
  line->setAutoFillBackground(true);
  return line;
}

// Long enough for the stage's overlays and the list's rows to have been placed.
constexpr int kDrawerLogDelayMs = 150;

QString drawerScreenCentre(const QWidget* widget) {
  if (!widget || !widget->isVisible()) return QStringLiteral("none");
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

QString drawerScreenRect(const QWidget* widget) {
  if (!widget || !widget->isVisible()) return QStringLiteral("none");
  const QPoint at = widget->mapToGlobal(QPoint(0, 0));
  return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

}  // namespace

SessionTerminalDrawer::SessionTerminalDrawer(CockpitSession* parent, const CardViewParts& parts, QWidget* widgetParent)
    : QWidget(widgetParent), parent_(parent), parts_(parts), drawerHeight_(DrawerHeight::shared().stored()) {
  setObjectName(QStringLiteral("cardDrawer"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  buildHandle();
  column->addWidget(handle_);
  dividers_.append(drawerDivider(this, Qt::Horizontal));
  column->addWidget(dividers_.last());
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  stage_ = new DrawerStage(parent, parts.registry, parts.drawers, parts.layout, this);
  row->addWidget(stage_, 1);
  dividers_.append(drawerDivider(this, Qt::Vertical));
  row->addWidget(dividers_.last());
  list_ = new DrawerShellList(parent, {parts.registry, parts.drawers, parts.lifecycle, parts.names}, this);
  row->addWidget(list_);
  column->addLayout(row, 1);
  applyHeight();

  connect(&DrawerHeight::shared(), &DrawerHeight::committed, this, [this](double height) {
    drawerHeight_ = height;
    applyHeight();
  });
  if (parts_.registry) {
    connect(parts_.registry.data(), &CardRegistry::sessionsChanged, this, &SessionTerminalDrawer::watchChildren);
    connect(parts_.registry.data(), &CardRegistry::sessionsChanged, this, &SessionTerminalDrawer::refresh);
  }
  if (parts_.drawers)
    connect(parts_.drawers.data(), &CardDrawers::activeChildTerminalChanged, this, &SessionTerminalDrawer::refresh);
  if (parts_.layout)
    connect(parts_.layout.data(), &CockpitLayoutState::floatedSessionIdChanged, this, &SessionTerminalDrawer::refresh);
  if (parts_.poll)
    connect(parts_.poll.data(), &CockpitPoll::navigatorClockChanged, this, [this] {
      if (parent_ && CockpitCardState::isSupervised(*parent_)) refresh();
    });
  if (parent_)
    connect(parent_.data(), &CockpitSession::changed, this, [this](const QString& property) {
      if (property == QLatin1String("cacheBar")) refresh();
    });
  logTimer_.setSingleShot(true);
  logTimer_.setInterval(kDrawerLogDelayMs);
  connect(&logTimer_, &QTimer::timeout, this, &SessionTerminalDrawer::logDrawer);
  stage_->onOverlaysPlaced = [this] { if (isVisible()) logTimer_.start(); };
  watchChildren();
  refresh();
}

ResizeHandle::Options SessionTerminalDrawer::handleOptions() {
  ResizeHandle::Options options;
  options.axis = Qt::Vertical;
  options.grows = ResizeHandle::Grows::upOrLeft;
  options.thickness = 10;
  options.minimum = DrawerHeight::kMin;
  options.maximum = [] { return DrawerHeight::kMax; };
  options.mark = ResizeHandle::Mark::capsule;
  return options;
}

// A drag's end commits the height for every drawer.
void SessionTerminalDrawer::buildHandle() {
  ResizeHandle::Options options = handleOptions();
  options.start = [this] { return liveHeight_.value_or(drawerHeight_); };
  options.onLive = [this](double height) {
    liveHeight_ = height;
    applyHeight();
  };
  options.onCommit = [this](double height) {
    liveHeight_.reset();
    DrawerHeight::shared().commit(height);
  };
  options.onCancel = [this] {
    liveHeight_.reset();
    applyHeight();
  };
  handle_ = new ResizeHandle(std::move(options), this);
  handle_->setObjectName(QStringLiteral("drawerResizeHandle"));
  handle_->setToolTip(localized(QStringLiteral("Terminal Drawer Resize")));
}

void SessionTerminalDrawer::applyHeight() {
  setFixedHeight(int(std::lround(liveHeight_.value_or(drawerHeight_))));
  if (isVisible()) logTimer_.start();
}

void SessionTerminalDrawer::watchChildren() {
  if (!parent_ || !parts_.registry) return;
  for (CockpitSession* child : parts_.registry->children(parent_->id()))
    connect(child, &CockpitSession::changed, this, &SessionTerminalDrawer::childChanged, Qt::UniqueConnection);
}

void SessionTerminalDrawer::childChanged(const QString& property) {
  if (property == QLatin1String("state") || property == QLatin1String("localName")) refresh();
}

CockpitSession* SessionTerminalDrawer::shown() const { return stage_->shown(); }
TerminalHost* SessionTerminalDrawer::host() const { return stage_->host(); }
QString SessionTerminalDrawer::message() const { return stage_->message(); }
AgentTypedRunButton* SessionTerminalDrawer::runButton() const { return stage_->runButton(); }

void SessionTerminalDrawer::refresh() {
  if (!parent_ || !parts_.present()) return;
  // A neutral parent never reads the clock.
  palette_ = CockpitCardState::isSupervised(*parent_) ? DrawerLook::paletteOf(*parent_, parts_.poll->navigatorClock().isValid()
                                                                                  ? parts_.poll->navigatorClock()
                                                                                  : QDateTime::currentDateTime())
                                            : DrawerLook::Palette::neutral;
  const DrawerColors colors = DrawerLook::colors(palette_);
  for (QWidget* divider : dividers_) {
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, colors.line);
    divider->setPalette(palette);
  }
  handle_->setCapsuleColor(colors.tertiary);
  stage_->refresh(colors);
  list_->refresh(colors);
  update();
  if (isVisible()) logTimer_.start();
}

void SessionTerminalDrawer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  list_->setFixedWidth(DrawerShellList::widthIn(width()));
  if (isVisible()) logTimer_.start();
}

void SessionTerminalDrawer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  logTimer_.start();
}

void SessionTerminalDrawer::logDrawer() const {
  if (!isVisible() || !parent_) return;
  const CockpitSession* child = shown();
  const QPushButton* send = stage_->sendButton();
  DebugLog::Fields fields{{QStringLiteral("card"), parent_->id().toString(QUuid::WithoutBraces)},
                          {QStringLiteral("height"), QString::number(height())},
                          {QStringLiteral("rect"), drawerScreenRect(this)},
                          {QStringLiteral("list"), drawerScreenRect(list_)},
                          {QStringLiteral("handle"), drawerScreenCentre(handle_)},
                          {QStringLiteral("plus"), drawerScreenCentre(list_->newButton())},
                          {QStringLiteral("shown"), child ? child->localName().value_or(child->requestedName()) : QString()},
                          {QStringLiteral("message"), message()},
                          {QStringLiteral("terminal"), drawerScreenRect(host())},
                          {QStringLiteral("send"), drawerScreenCentre(send)},
                          {QStringLiteral("sendTitle"), send->isVisible() ? send->text() : QString()}};
  QStringList names;
  for (const DrawerShellRow* row : list_->rows()) {
    names.append(row->state().name);
    fields.append({QStringLiteral("row:") + row->state().name, drawerScreenCentre(row)});
  }
  fields.append({QStringLiteral("rows"), names.join(QLatin1Char('|'))});
  DebugLog::event(QStringLiteral("terminal_drawer"), fields);
}

void SessionTerminalDrawer::paintEvent(QPaintEvent*) {
  const DrawerColors colors = DrawerLook::colors(palette_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(clip, colors.background);
  QRectF stageRect = stage_->geometry();
  painter.setClipPath(clip);
  painter.fillRect(stageRect, colors.stage);
}
