#include "card/view/cockpit_card_view.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/widgets/bottom_anchor.h"
#include "kit/widgets/plain_label.h"
#include "card/cockpit_session.h"
#include "card/view/terminal_host.h"
#include "cockpit/cockpit_store.h"
#include "card/card_drag_payload.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

CockpitCardView::CockpitCardView(CockpitSession* session, CockpitStore* store, QWidget* parent)
    : QWidget(parent), session_(session), store_(store) {
  setObjectName(QStringLiteral("cockpitCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 3, 3, 3);
  column->setSpacing(2);
  header_ = new QWidget(this);
  header_->setObjectName(QStringLiteral("cardHeader"));
  header_->setCursor(Qt::OpenHandCursor);
  header_->setToolTip(localized(QStringLiteral("Cockpit Drag Move")));
  header_->installEventFilter(this);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(6, 3, 6, 3);
  name_ = PlainLabel::create(header_);
  name_->setObjectName(QStringLiteral("cardName"));
  name_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(name_, 1);
  column->addWidget(header_);
  TerminalHost::Options options;
  options.fontSize = store ? store->terminalFontSize() : CockpitStore::kDefaultFontSize;
  host_ = new TerminalHost(session, options, this);
  column->addWidget(host_, 1);
  state_ = PlainLabel::create(this);
  state_->setObjectName(QStringLiteral("cardState"));
  column->addWidget(state_);
  if (session) connect(session, &CockpitSession::changed, this, &CockpitCardView::refresh);
  if (store) {
    connect(store, &CockpitStore::titlesChanged, this, &CockpitCardView::refresh);
    connect(store, &CockpitStore::resolvedChanged, this, &CockpitCardView::refresh);
    connect(store, &CockpitStore::terminalFontSizeChanged, this,
            [this] { if (store_) host_->setFontSize(store_->terminalFontSize()); });
  }
  refresh();
}

QString CockpitCardView::displayName(const CockpitSession& session, const CockpitStore& store) {
  if (const auto title = store.titles().constFind(session.id()); title != store.titles().cend()) return *title;
  if (const auto live = store.resolved().constFind(session.id()); live != store.resolved().cend() && live->name)
    return *live->name;
  if (session.localName()) return *session.localName();
  return session.requestedName();
}

QString CockpitCardView::stateLabel(const CockpitSession& session) {
  const CockpitSession::State& state = session.state();
  if (state.kind != CockpitSession::State::Kind::exited) return {};
  if (session.blockedReason())
    return localized(QStringLiteral("Cockpit Cwd Denied")) + QStringLiteral(" — ") + *session.blockedReason();
  if (state.status) return localizedFormat(QStringLiteral("Cockpit Exited Code"), {QString::number(*state.status)});
  return localized(QStringLiteral("Cockpit Exited"));
}

QString CockpitCardView::shownName() const { return name_->text(); }
QString CockpitCardView::shownState() const { return state_->text(); }

void CockpitCardView::refresh() {
  if (!session_ || !store_) return;
  name_->setText(displayName(*session_, *store_));
  const QString state = stateLabel(*session_);
  state_->setText(state);
  state_->setVisible(!state.isEmpty());
  if (session_->blockedReason()) state_->setToolTip(*session_->blockedReason());
}

void CockpitCardView::setProposedSize(std::optional<double> width, std::optional<double> height) {
  width_ = width;
  height_ = height;
}

void CockpitCardView::setDragStates(bool dropTarget, bool candidate, bool dragging) {
  if (dropTarget == isDropTarget_ && candidate == isCandidate_ && dragging == isDragging_) return;
  isDropTarget_ = dropTarget;
  isCandidate_ = candidate;
  isDragging_ = dragging;
  update();
}

bool CockpitCardView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != header_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) pressAt_ = mouse->position().toPoint();
  } else if (event->type() == QEvent::MouseMove && pressAt_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if ((mouse->position().toPoint() - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
      pressAt_.reset();
      beginDrag();
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    pressAt_.reset();
  }
  return QWidget::eventFilter(watched, event);
}

void CockpitCardView::beginDrag() {
  if (!session_) return;
  auto* data = new QMimeData;
  data->setText(CardDragPayload::make(CardDragPayload::kMove, session_->id()));
  auto* drag = new QDrag(header_);
  drag->setMimeData(data);
  drag->setPixmap(header_->grab());
  if (onDragStart) onDragStart();
  QPointer<CockpitCardView> self(this);
  drag->exec(Qt::MoveAction);
  // The drag ends here, whether it was dropped on a card or anywhere else.
  if (self && self->onDragEnd) self->onDragEnd();
}

void CockpitCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Theme::Colors::surface());
  QColor border = Theme::Colors::hairline();
  qreal width = 1;
  if (isDropTarget_) {
    border = Theme::Colors::accent();
    width = 3;
  } else if (isDragging_) {
    border = Theme::Colors::textTertiary();
    width = 2;
  } else if (isCandidate_) {
    border = Theme::Colors::accent();
    border.setAlphaF(0.45f);
    width = 2;
  }
  painter.setPen(QPen(border, width));
  painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, 8);
}

void CockpitCardView::setPendingOverlay(QWidget* overlay) {
  overlay->setParent(this);
  BottomAnchor::attach(overlay, host_);
}

