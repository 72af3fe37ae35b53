#include "card/view/cockpit_card_view.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "card/view/card_close_dialog.h"
#include "bridge/agent_launch.h"
#include "card/view/agent_cli_missing_panel.h"
#include "card/view/card_apply_confirmation.h"
#include "card/view/card_guard_confirmation.h"
#include "card/view/card_scratchpad.h"
#include "card/view/card_footer_label.h"
#include "card/view/card_footer_state.h"
#include "card/view/card_glow_phase.h"
#include "card/view/card_name_label.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_terminal_drawer.h"
#include "card/view/terminal_drawer_strip.h"
#include "card/view/terminal_floated_placeholder.h"
#include "card/view/terminal_host.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "groups/conflict_detector.h"
#include "groups/work_group_store.h"
#include "kit/appearance.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/card_chrome.h"
#include "vault/env_vault_store.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_ledger.h"
#include "vault/user_stores.h"

CockpitCardView::CockpitCardView(CockpitSession* session, const CardViewParts& parts, QWidget* parent)
    : QWidget(parent), session_(session), parts_(parts) {
  setObjectName(QStringLiteral("cockpitCard"));
  scratchpad_ = new CardScratchpad(session_, parts_, this);
  build();
  connectInputs();
  applyConfirmation_ = new CardApplyConfirmation(session_, parts_.settings, parts_.relaunches, this);
  guardConfirmation_ = new CardGuardConfirmation(session_, this);
  pending_ = Part::allParts;
  flush();
}

CockpitCardView::~CockpitCardView() { CardGlowPhase::shared().unsubscribe(this); }

void CockpitCardView::build() {
  auto* column = new QVBoxLayout(this);
  column_ = column;
  const int inset = kMargin + kPadding;
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(4);
  header_ = new CockpitCardHeader(session_, parts_, scratchpad_, this);
  header_->onApply = [this] { if (applyConfirmation_) applyConfirmation_->ask(); };
  header_->onToggleFullView = [this] { toggleFullView(); };
  header_->onClose = [this] { requestClose(); };
  header_->onDragStart = [this] { if (onDragStart) onDragStart(); };
  header_->onDragEnd = [this] { if (onDragEnd) onDragEnd(); };
  column->addWidget(header_);
  terminalArea_ = new QWidget(this);
  terminalArea_->setObjectName(QStringLiteral("cardTerminalArea"));
  terminalArea_->installEventFilter(this);
  terminalStack_ = new QStackedLayout(terminalArea_);
  terminalStack_->setContentsMargins(0, 0, 0, 0);
  placeholder_ = new TerminalFloatedPlaceholder(terminalArea_);
  terminalStack_->addWidget(placeholder_);
  cliMissing_ = new AgentCliMissingPanel(terminalArea_);
  cliMissing_->onTryAgain = [this] {
    if (!session_ || session_->state().kind != CockpitSession::State::Kind::exited) return;
    session_->setState(CockpitSession::State::starting());
    session_->start();
  };
  terminalStack_->addWidget(cliMissing_);
  column->addWidget(terminalArea_, 1);
  sendSelection_ = new QPushButton(localized(QStringLiteral("Terminal Send To Terminal")), terminalArea_);
  sendSelection_->setObjectName(QStringLiteral("cardSendSelection"));
  sendSelection_->setToolTip(localized(QStringLiteral("Terminal Send To Terminal Help")));
  sendSelection_->setCursor(Qt::PointingHandCursor);
  sendSelection_->hide();
  connect(sendSelection_, &QPushButton::clicked, this, [this] {
    if (session_ && parts_.drawers) parts_.drawers->sendSelectionToChildTerminal(*session_);
  });
  if (session_ && !session_->parentSessionId()) {
    strip_ = new TerminalDrawerStrip(this);
    strip_->setCardId(session_->id());
    strip_->onToggle = [this] { if (session_ && parts_.drawers) parts_.drawers->toggleTerminalDrawer(session_->id()); };
    column->addWidget(strip_);
  }
  footer_ = new CockpitCardFooter(session_, parts_, this);
  footer_->onToggleFullView = [this] { toggleFullView(); };
  column->addWidget(footer_);
  refreshTerminal();
}

void CockpitCardView::connectInputs() {
  if (session_) {
    connect(session_, &CockpitSession::changed, this, [this](const QString& property) {
      if (property == u"state" || property == u"blockedReason")
        schedule(Part::statePart | Part::lookPart | Part::headerPart | Part::terminalPart);
      else if (property == u"localName") schedule(Part::headerPart);
      else if (property == u"cacheBar") schedule(Part::lookPart | Part::barsPart);
      else if (property == u"bottlesUsed" || property == u"bottleStrikes") schedule(Part::barsPart);
      else if (property == u"dropHovering") schedule(Part::lookPart);
      else if (property == u"hasSelection" || property == u"cliMissing") schedule(Part::terminalPart);
      else if (property == u"isDeferred") schedule(Part::headerPart | Part::statePart);
      else if (property == u"vaultIds" || property == u"modelChoice") schedule(Part::badgesPart);
    });
  }
  if (!parts_.present()) return;
  const auto on = [this](auto* part, auto signal, unsigned parts) {
    connect(part, signal, this, [this, parts] { schedule(parts); });
  };
  on(parts_.titles.data(), &CardTitles::titlesChanged, Part::headerPart);
  on(parts_.live.data(), &LiveMatching::resolvedChanged, Part::headerPart | Part::badgesPart | Part::statePart | Part::lookPart);
  on(parts_.focus.data(), &CardFocus::activeTerminalChanged, Part::lookPart);
  on(parts_.focus.data(), &CardFocus::selectionModeChanged, Part::lookPart);
  on(parts_.focus.data(), &CardFocus::selectedChanged, Part::headerPart);
  on(parts_.layout.data(), &CockpitLayoutState::focusedChanged, Part::headerPart);
  on(parts_.poll.data(), &CockpitPoll::navigatorClockChanged, Part::lookPart);
  on(parts_.live.data(), &LiveMatching::timesChanged, Part::tickPart);
  on(parts_.live.data(), &LiveMatching::samplesChanged, Part::tickPart);
  on(parts_.layout.data(), &CockpitLayoutState::floatedSessionIdChanged, Part::terminalPart | Part::lookPart | Part::drawerPart);
  on(parts_.fleet.data(), &CardFleet::appStateChanged, Part::lookPart);
  // The terminal's corners and border hold resolved colours: a new appearance sets them again.
  on(&Appearance::shared(), &Appearance::schemeChanged, Part::lookPart);
  on(parts_.drawers.data(), &CardDrawers::terminalDrawerOpenChanged, Part::drawerPart);
  on(parts_.drawers.data(), &CardDrawers::activeChildTerminalChanged, Part::drawerPart);
  on(parts_.registry.data(), &CardRegistry::sessionsChanged, Part::drawerPart);
  connect(parts_.layout.data(), &CockpitLayoutState::terminalFontSizeChanged, this,
          [this] { if (parts_.layout && host_) host_->setFontSize(parts_.layout->terminalFontSize()); });
  const auto badgesChange = [this] { schedule(Part::badgesPart); };
  connect(&SessionPrefs::shared(), &SessionPrefs::favoritesChanged, this, [this] { schedule(Part::headerPart); });
  const UserStores& stores = parts_.registry->userStores();
  connect(&stores.groups, &WorkGroupStore::groupsChanged, this, [this] { schedule(Part::badgesPart | Part::lookPart); });
  connect(&stores.vaults, &EnvVaultStore::stateChanged, this, badgesChange);
  connect(&stores.vaults, &EnvVaultStore::changed, this, badgesChange);
  connect(&WorktreeLedger::shared(), &WorktreeLedger::originsChanged, this, badgesChange);
  connect(&RepoIdentity::shared(), &RepoIdentity::changed, this, badgesChange);
  connect(&ConflictDetector::shared(), &ConflictDetector::refreshed, this, badgesChange);
  // The badges name projects: a selection or focus change leaves them alone.
  connect(&stores.workspaces, &WorkspaceStore::workspacesChanged, this, [this](WorkspaceChange::Parts parts) {
    if (parts & (WorkspaceChange::projects | WorkspaceChange::list)) schedule(Part::badgesPart);
  });
}

void CockpitCardView::schedule(unsigned parts) {
  pending_ |= parts;
  if (passQueued_) return;
  passQueued_ = true;
  QTimer::singleShot(0, this, [this] { flush(); });
}

void CockpitCardView::flush() {
  passQueued_ = false;
  const unsigned parts = pending_;
  pending_ = 0;
  if (!parts || !session_ || !parts_.present()) return;
  if (parts & Part::lookPart) refreshLook();
  if (parts & Part::headerPart) header_->refresh();
  if (parts & Part::badgesPart) footer_->refreshBadges();
  if (parts & Part::statePart) footer_->refreshState();
  if (parts & Part::tickPart) footer_->refreshTick();
  if (parts & Part::terminalPart) refreshTerminal();
  if (parts & Part::barsPart) footer_->refreshBars();
  if (parts & Part::drawerPart) refreshDrawer();
}

QString CockpitCardView::displayName(const CockpitSession& session, const CardTitles& titles) {
  return titles.cardDisplayName(session);
}

QString CockpitCardView::stateLabel(const CockpitSession& session) {
  if (session.state().kind != CockpitSession::State::Kind::exited) return {};
  if (session.blockedReason()) return localized(QStringLiteral("Cockpit Cwd Denied"));
  if (session.state().status)
    return localizedFormat(QStringLiteral("Cockpit Exited Code"), {QString::number(*session.state().status)});
  return localized(QStringLiteral("Cockpit Exited"));
}

QString CockpitCardView::shownName() const {
  const_cast<CockpitCardView*>(this)->flush();
  return header_->nameLabel()->name();
}

QString CockpitCardView::shownState() const {
  const_cast<CockpitCardView*>(this)->flush();
  const CardFooterLabel* label = footer_->stateLabel();
  if (label->isHidden() || !session_ || session_->state().kind != CockpitSession::State::Kind::exited) return {};
  return label->text();
}

bool CockpitCardView::supervised() const { return session_ && CockpitCardState::isSupervised(*session_); }

bool CockpitCardView::dimmed() const {
  return session_ && parts_.focus && CockpitCardState::isDimmed(*session_, *parts_.focus, width_);
}

void CockpitCardView::setProposedSize(std::optional<double> width, std::optional<double> height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  header_->setWidthClass(width);
  footer_->setWidthClass(width);
  schedule(Part::lookPart);
}

void CockpitCardView::setDragStates(bool dropTarget, bool candidate, bool dragging) {
  if (dropTarget == isDropTarget_ && candidate == isCandidate_ && dragging == isDragging_) return;
  isDropTarget_ = dropTarget;
  isCandidate_ = candidate;
  isDragging_ = dragging;
  if (dropTarget) raise();
  // The one effect over a terminal: the dragged card fades during its own drag.
  if (dragging && !graphicsEffect()) {
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0.45);
    setGraphicsEffect(fade);
  } else if (!dragging && graphicsEffect()) {
    setGraphicsEffect(nullptr);
  }
  update();
}

void CockpitCardView::refreshLook() {
  // The clock advances on every tick, yet the look changes only when one of these does: a tick
  // that changes none of them repaints nothing (a repaint of the card repaints its terminal too).
  Look look;
  look.supervised = supervised();
  const QDateTime now = parts_.poll->navigatorClock().isValid() ? parts_.poll->navigatorClock() : QDateTime::currentDateTime();
  look.cold = CockpitCardState::isCold(*session_, now);
  look.working = CockpitCardState::isWorking(*session_, *parts_.live);
  look.dimmed = dimmed();
  look.dropHovering = session_->dropHovering();
  look.keyboardSelection = CockpitCardState::inKeyboardSelection(*session_, *parts_.focus);
  look.decisionPending = parts_.fleet->pendingDecision(*session_).has_value();
  look.group = CockpitCardState::groupColor(*session_, *parts_.live);
  look.terminal = host_ ? host_->terminal() : nullptr;
  look.scheme = Appearance::shared().scheme();
  if (look == look_) return;
  look_ = look;
  cold_ = look.cold;
  CardChrome::set(this, CockpitCardState::chrome(look.supervised, cold_));
  header_->setLook(look.supervised, cold_);
  if (strip_) strip_->setLook(look.supervised, cold_);
  footer_->setLook(look.supervised, cold_);
  if (look.working != working_) {
    working_ = look.working;
    if (working_ && isVisible()) CardGlowPhase::shared().subscribe(this);
    if (!working_) CardGlowPhase::shared().unsubscribe(this);
  }
  if (look.dropHovering) raise();
  TerminalView::Decoration decoration;
  decoration.cornerRadius = kTerminalRadius;
  decoration.outside = CockpitCardState::surface(look.supervised, cold_);
  if (look.group) {
    decoration.border = *look.group;
    decoration.borderWidth = 1.5;
  }
  if (look.dimmed) decoration.veil = CockpitCardState::veil(look.scheme);
  if (host_ && host_->terminal()) host_->terminal()->setDecoration(decoration);
  placeholder_->setDecoration(decoration);
  update();
}

void CockpitCardView::refreshTerminal() {
  if (!session_ || !parts_.present()) return;
  const bool floated = parts_.layout->isTerminalFloated(session_->id());
  if (!host_) {
    TerminalHost::Options options;
    options.fontSize = parts_.layout->terminalFontSize();
    options.scratchpadEnabled = !supervised();
    options.onAddNote = [this](const QString& text) { scratchpad_->capture(text); };
    options.onOpenNotes = [this] { scratchpad_->openNotes(); };
    options.debugContext = QStringLiteral("%1|focused=%2")
                               .arg(height_ ? QStringLiteral("grade") : QStringLiteral("full"),
                                    parts_.layout->focused() ? parts_.layout->focused()->toString(QUuid::WithoutBraces).left(8)
                                                      : QStringLiteral("nil"));
    host_ = new TerminalHost(session_, options, terminalArea_);
    terminalStack_->addWidget(host_);
    schedule(Part::lookPart);
  }
  const bool missing = session_->cliMissing() && session_->state().kind == CockpitSession::State::Kind::exited;
  if (missing) {
    cliMissing_->setPlaces(AgentLaunch::claudeCandidates());
    cliMissing_->setFontSize(parts_.layout->terminalFontSize());
  }
  // While the float shows the card, the placeholder stands in here: our own view is hidden, so
  // it takes no input, and the float's view is the one on screen that sizes the terminal.
  QWidget* shown = floated ? static_cast<QWidget*>(placeholder_) : host_;
  terminalStack_->setCurrentWidget(missing ? cliMissing_ : shown);
  sendSelection_->setVisible(session_->hasSelection() && !session_->parentSessionId());
  placeOverlays();
}

void CockpitCardView::refreshDrawer() {
  if (!strip_ || !session_ || !parts_.present()) return;
  // By id, never through the tick-time index: a shell opened between ticks counts at once.
  const bool open = parts_.drawers->terminalDrawerOpen().contains(session_->id());
  strip_->setState(int(parts_.registry->children(session_->id()).size()), open);
  strip_->setLook(supervised(), cold_);
  if (open && !drawer_) {
    drawer_ = new SessionTerminalDrawer(session_, parts_, this);
    column_->insertWidget(column_->indexOf(strip_) + 1, drawer_);
  } else if (!open && drawer_) {
    delete drawer_;
    drawer_ = nullptr;
  }
  if (drawer_) drawer_->refresh();
}

void CockpitCardView::setPendingOverlay(QWidget* overlay) {
  if (overlay == pendingOverlay_) return;
  delete pendingOverlay_;
  pendingOverlay_ = overlay;
  if (overlay) {
    overlay->setParent(terminalArea_);
    // Its height follows its content, which it rebuilds itself when shown.
    overlay->installEventFilter(this);
    overlay->show();
  }
  placeOverlays();
}

void CockpitCardView::placeOverlays() {
  const QRect area = terminalArea_->rect();
  if (sendSelection_->isVisibleTo(terminalArea_)) {
    const QSize size = sendSelection_->sizeHint();
    sendSelection_->setGeometry(area.right() - 8 - size.width() + 1, area.bottom() - 8 - size.height() + 1,
                                size.width(), size.height());
    sendSelection_->raise();
  }
  if (pendingOverlay_) {
    const int height = std::min(area.height(), pendingOverlay_->sizeHint().height());
    pendingOverlay_->setGeometry(0, area.height() - height, area.width(), height);
    pendingOverlay_->raise();
  }
}

bool CockpitCardView::eventFilter(QObject* watched, QEvent* event) {
  const bool area = watched == terminalArea_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest);
  const bool overlay = watched == pendingOverlay_ && pendingOverlay_ &&
                       (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest);
  if (area || overlay) placeOverlays();
  return QWidget::eventFilter(watched, event);
}

void CockpitCardView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOverlays();
}

void CockpitCardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (working_) CardGlowPhase::shared().subscribe(this);
}

void CockpitCardView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  CardGlowPhase::shared().unsubscribe(this);
}

void CockpitCardView::toggleFullView() {
  if (!session_ || !parts_.layout) return;
  if (parts_.layout->focused() == session_->id()) parts_.layout->setFocused(std::nullopt);
  else parts_.layout->enterFullView(session_->id());
}

// Closing deletes this card view, and with it the header button whose click asks for the close:
// an exited card goes once that click has returned.
void CockpitCardView::requestClose() {
  if (!session_ || !parts_.present()) return;
  QPointer<CockpitSession> session = session_;
  QPointer<CardLifecycle> lifecycle = parts_.lifecycle;
  const auto close = [session, lifecycle] { if (session && lifecycle) lifecycle->close(*session); };
  if (session_->state().kind == CockpitSession::State::Kind::exited) {
    QTimer::singleShot(0, lifecycle.data(), close);
    return;
  }
  if (dialog_) return;
  auto* dialog = new CardCloseDialog(displayName(*session_, *parts_.titles), session_->program().isShell(), this);
  dialog->onSleep = [session, lifecycle] { if (session && lifecycle) lifecycle->sleep(*session); };
  dialog->onClose = close;
  dialog_ = dialog;
  dialog->open();
}

void CockpitCardView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) toggleFullView();
  event->accept();
}

void CockpitCardView::paintEvent(QPaintEvent*) {
  if (!session_ || !parts_.present()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF panel = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  if (working_) paintGlow(painter, panel);
  CockpitCardState::BorderInputs inputs;
  inputs.keyboardSelection = CockpitCardState::inKeyboardSelection(*session_, *parts_.focus);
  inputs.dropTarget = isDropTarget_;
  inputs.dropHovering = session_->dropHovering();
  inputs.candidate = isCandidate_;
  inputs.decisionPending = parts_.fleet->pendingDecision(*session_).has_value();
  inputs.groupColor = CockpitCardState::groupColor(*session_, *parts_.live);
  const CockpitCardState::Border border = CockpitCardState::border(inputs);
  if (border.glow) {
    // The accent glow of keyboard selection, in the margin.
    for (int ring = 1; ring <= kMargin; ++ring) {
      const qreal alpha = 0.5 * (1.0 - qreal(ring) / (kMargin + 1));
      painter.setPen(QPen(Theme::withOpacity(Theme::Colors::accent(), alpha * 0.5), 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(panel.adjusted(-ring + 0.5, -ring + 0.5, ring - 0.5, ring - 0.5), kRadius + ring, kRadius + ring);
    }
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(CockpitCardState::surface(supervised(), cold_));
  painter.drawRoundedRect(panel, kRadius, kRadius);
  QPen pen(border.color, border.width);
  pen.setMiterLimit(10);
  if (border.dashed) pen.setDashPattern({4 / border.width, 3 / border.width});
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const qreal half = border.width / 2;
  painter.drawRoundedRect(panel.adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
}

void CockpitCardView::paintGlow(QPainter& painter, const QRectF& panel) {
  const double lit = CardGlowPhase::shared().phase();
  const QColor green = Theme::Colors::liveGreen();
  const qreal haloRadius = 4 + 5 * lit;
  const qreal haloOpacity = 0.18 + (0.45 - 0.18) * lit;
  painter.setBrush(Qt::NoBrush);
  for (int ring = 2; ring <= kMargin; ++ring) {
    const qreal fade = std::max<qreal>(0, 1 - (ring - 1.5) / haloRadius);
    painter.setPen(QPen(Theme::withOpacity(green, haloOpacity * fade), 1));
    painter.drawRoundedRect(panel.adjusted(-ring + 0.5, -ring + 0.5, ring - 0.5, ring - 0.5), kRadius + ring, kRadius + ring);
  }
  painter.setPen(QPen(Theme::withOpacity(green, 0.4 + 0.6 * lit), 1));
  painter.drawRoundedRect(panel.adjusted(-1.0, -1.0, 1.0, 1.0), 13.5, 13.5);
}
