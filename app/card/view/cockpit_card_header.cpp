#include "card/view/cockpit_card_header.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "card/card_drag_payload.h"
#include "card/cockpit_session.h"
#include "card/view/card_header_button_looks.h"
#include "card/view/card_name_label.h"
#include "card/view/card_scratchpad.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/cockpit_card_view.h"
#include "alerts/view/card_megaphone_button.h"
#include "card/view/controls/card_apply_button.h"
#include "card/view/controls/card_bar_menu_button.h"
#include "card/view/controls/card_header_controls.h"
#include "card/view/controls/card_overflow_menu.h"
#include "card/view/controls/card_scratchpad_bar.h"
#include "card/view/model_menu/card_model_menu_button.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "kit/appearance.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/toaster.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/symbols.h"
#include "kit/widgets/session_program_icon.h"
#include "vault/env_redactor.h"
#include "cockpit/card_registry.h"
#include "vault/user_stores.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/keyboard/field_selection.h"

namespace {

// The favourite star's symbol size.
constexpr qreal kFavouriteStarSize = 10;

void toastSuccess(const QString& text) { Toaster::shared().show(EnvRedactor::redact(text), Toaster::Style::success); }

// Escape in the rename field closes it without a change.
class RenameField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> onEscape;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && onEscape) {
      onEscape();
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

}  // namespace

CockpitCardHeader::CockpitCardHeader(CockpitSession* session, const CardViewParts& parts, CardScratchpad* scratchpad,
                                     QWidget* parent)
    : QWidget(parent), session_(session), parts_(parts) {
  setObjectName(QStringLiteral("cardHeader"));
  setCursor(Qt::OpenHandCursor);
  setToolTip(PlainTooltip::of(localized(QStringLiteral("Cockpit Drag Move"))));
  build(scratchpad);
  installEventFilter(this);
  // Its colours are resolved when it refreshes: a change of appearance refreshes it.
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, &CockpitCardHeader::refresh);
  refresh();
}

void CockpitCardHeader::build(CardScratchpad* scratchpad) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  if (session_ && session_->program().isAgent()) {
    icon_ = new SessionProgramIcon(session_->program().isShell(), 20, this);
    row->addWidget(icon_);
  }
  checkbox_ = new QCheckBox(this);
  checkbox_->setCursor(Qt::PointingHandCursor);
  checkbox_->setToolTip(PlainTooltip::of(localized(QStringLiteral("Cockpit Select"))));
  connect(checkbox_, &QCheckBox::toggled, this, &CockpitCardHeader::toggleSelected);
  row->addWidget(checkbox_);
  row->addSpacing(4);
  star_ = new IconButton(QString(), QString(), cardStarButtonLook(kFavouriteStarSize, QColor()), this);
  star_->onClick = [this] { if (session_ && parts_.names) parts_.names->toggleFavorite(*session_); };
  row->addWidget(star_);
  name_ = new CardNameLabel(this);
  name_->setObjectName(QStringLiteral("cardName"));
  name_->onClick = [this] { copyName(); };
  name_->installEventFilter(this);
  row->addWidget(name_, 0);
  auto* field = new RenameField(this);
  field->onEscape = [this] { cancelRename(); };
  field_ = field;
  field_->setMaximumWidth(220);
  QFont fieldFont = field_->font();
  fieldFont.setPointSizeF(12);
  field_->setFont(fieldFont);
  field_->hide();
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { novoNome_ = text; });
  connect(field_, &QLineEdit::returnPressed, this, &CockpitCardHeader::confirmRename);
  row->addWidget(field_, 1);
  rename_ = new IconButton(QStringLiteral("pencil"), QString(), cardHeaderButtonLook(false), this);
  rename_->onClick = [this] { startRename(); };
  row->addWidget(rename_);
  row->addStretch(1);
  controls_ = new CardHeaderControls(session_, parts_, this);
  QPointer<CardScratchpad> notes(scratchpad);
  controls_->onOpenNotes = [notes] { if (notes) notes->openNotes(); };
  controls_->onCapture = [notes](const QString& text) { if (notes) notes->capture(text); };
  controls_->onInputsChanged = [this] { refresh(); };
  controls_->onApply = [this] { if (onApply) onApply(); };
  row->addWidget(controls_->barGroup());
  row->addWidget(controls_->strip());
  overflow_ = new IconButton(QStringLiteral("ellipsis"), localized(QStringLiteral("Cockpit More")),
                             cardHeaderButtonLook(false), this);
  overflow_->onClick = [this] { openOverflow(); };
  row->addWidget(overflow_);
  row->addWidget(controls_->compactApply());
  row->addWidget(controls_->forkMenu());
  focus_ = new IconButton(QStringLiteral("arrow.up.left.and.arrow.down.right"), localized(QStringLiteral("Cockpit Focus")),
                          cardHeaderButtonLook(false), this);
  focus_->onClick = [this] { if (onToggleFullView) onToggleFullView(); };
  row->addWidget(focus_);
  close_ = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Cockpit Close Session")),
                          cardHeaderButtonLook(true), this);
  close_->onClick = [this] { if (onClose) onClose(); };
  row->addWidget(close_);
  controls_->watchButton(QStringLiteral("close"), close_);
}

void CockpitCardHeader::setWidthClass(std::optional<double> width) {
  if (width == width_) return;
  width_ = width;
  refresh();
}

void CockpitCardHeader::setLook(bool supervised, bool cold) {
  if (supervised == supervised_ && cold == cold_) return;
  supervised_ = supervised;
  cold_ = cold;
  refresh();
}

std::optional<QString> CockpitCardHeader::address(const CockpitSession& session, const LiveMatching& live) {
  const auto found = live.resolved().constFind(session.id());
  if (found == live.resolved().cend() || !found->messagingSocketPath || found->messagingSocketPath->isEmpty()) return {};
  if (!QFileInfo::exists(*found->messagingSocketPath)) return {};
  return found->name;
}

std::optional<QString> CockpitCardHeader::renameTarget(const CockpitSession& session, const LiveMatching& live) {
  const auto found = live.resolved().constFind(session.id());
  if (found == live.resolved().cend()) return {};
  return found->sessionId;
}

bool CockpitCardHeader::renamable(const CockpitSession& session, const LiveMatching& live) {
  return renameTarget(session, live) || session.program().isShell();
}

// The width class the card's size asks for, narrowed while its items leave the name less than its
// shortest elided form: the name is shortened first, and items go to the overflow menu only when
// even that shortened name has no room.
void CockpitCardHeader::refresh() {
  if (!session_ || !parts_.present()) return;
  shownWide_ = CockpitCardState::isWide(width_);
  shownTiny_ = CockpitCardState::isTiny(width_);
  applyItems();
  // A header not shown yet has no width of its own to fit.
  const auto fits = [this] { return !isVisible() || layout()->minimumSize().width() <= width(); };
  if (shownWide_ && !fits()) {
    shownWide_ = false;
    applyItems();
  }
  if (!shownTiny_ && !fits()) {
    shownTiny_ = true;
    applyItems();
  }
}

void CockpitCardHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) refresh();
}

void CockpitCardHeader::applyItems() {
  const bool wide = shownWide_;
  const bool canRename = renamable(*session_, *parts_.live);
  const QColor primary = CockpitCardState::textPrimary(supervised_, cold_);
  const QColor tertiary = CockpitCardState::textTertiary(supervised_, cold_);
  const QSignalBlocker blocker(checkbox_);
  checkbox_->setChecked(parts_.focus->selected().contains(session_->id()));

  const std::optional<QString> key = parts_.names->favoriteKey(*session_);
  const bool favourite = key && SessionPrefs::shared().favorites().contains(*key);
  star_->setSymbol(favourite ? QStringLiteral("star.fill") : QStringLiteral("star"));
  star_->setLook(cardStarButtonLook(kFavouriteStarSize, favourite ? QColor(Theme::Colors::cancel()) : tertiary));
  star_->setToolTip(PlainTooltip::of(
      localized(favourite ? QStringLiteral("Session Unfavorite") : QStringLiteral("Session Favorite"))));
  star_->setVisible(wide && key.has_value());

  const QString shown = CockpitCardView::displayName(*session_, *parts_.titles);
  const std::optional<QString> addr = address(*session_, *parts_.live);
  const bool titled = parts_.titles->titles().contains(session_->id());
  name_->setTexts(shown, addr && titled ? *addr : QString());
  name_->setColors(primary, tertiary);
  name_->setToolTip(PlainTooltip::of(
      addr ? localizedFormat(QStringLiteral("Session Copy Name Help"), {*addr})
           : localizedFormat(QStringLiteral("Cockpit Copy Local Help"), {shown})));
  const bool editing = renaming_ && canRename;
  name_->setVisible(!editing);
  field_->setVisible(editing);
  rename_->setToolTip(localized(session_->program().isShell() ? QStringLiteral("Cockpit Rename Terminal Help")
                                                              : QStringLiteral("Cockpit Rename Help")));
  rename_->setVisible(!editing && wide && canRename);
  controls_->refresh({wide, shownTiny_, supervised_,
                      CockpitCardState::textSecondary(supervised_, cold_), tertiary});
  overflow_->setVisible(!wide && temOverflow());
  const bool focused = parts_.layout->focused() == session_->id();
  focus_->setSymbol(focused ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                            : QStringLiteral("arrow.up.left.and.arrow.down.right"));
}

QStringList CockpitCardHeader::shownItems() const {
  QStringList items;
  const auto add = [&](const QWidget* widget, const char* name) {
    if (widget && !widget->isHidden()) items << QString::fromLatin1(name);
  };
  add(icon_, "icon");
  add(checkbox_, "checkbox");
  add(star_, "star");
  add(name_, "name");
  if (!name_->isHidden() && !name_->address().isEmpty()) items << QStringLiteral("address");
  add(field_, "field");
  add(rename_, "rename");
  add(controls_->bell(), "bell");
  add(controls_->scratchpadBar(), "scratchpad");
  add(controls_->strip(), "links");
  if (!controls_->strip()->isHidden()) add(controls_->modelMenu(), "model");
  add(overflow_, "overflow");
  add(controls_->compactApply(), "apply");
  add(controls_->forkMenu(), "fork");
  add(focus_, "focus");
  add(close_, "close");
  return items;
}

void CockpitCardHeader::toggleSelected(bool on) {
  if (!session_ || !parts_.present()) return;
  QSet<QUuid> selected = parts_.focus->selected();
  if (on) selected.insert(session_->id());
  else selected.remove(session_->id());
  parts_.focus->setSelected(selected);
}

void CockpitCardHeader::startRename() {
  if (!session_ || !parts_.present()) return;
  novoNome_ = CockpitCardView::displayName(*session_, *parts_.titles);
  renaming_ = true;
  field_->setText(novoNome_);
  refresh();
  if (field_->isVisible()) {
    field_->setFocus(Qt::OtherFocusReason);
    FieldSelection::selectWhole(*field_);
  }
}

void CockpitCardHeader::cancelRename() {
  renaming_ = false;
  refresh();
}

void CockpitCardHeader::confirmRename() {
  renaming_ = false;
  refresh();
  if (!session_ || !parts_.present() || novoNome_.trimmed().isEmpty()) return;
  if (const std::optional<QString> target = renameTarget(*session_, *parts_.live)) {
    const bool live = parts_.names->rename(*target, novoNome_);
    toastSuccess(localized(live ? QStringLiteral("Session Renamed") : QStringLiteral("Session Nicknamed")));
    return;
  }
  if (parts_.names->renameShell(*session_, novoNome_)) toastSuccess(localized(QStringLiteral("Terminal Renamed")));
}

void CockpitCardHeader::copyName() {
  if (!session_ || !parts_.present()) return;
  const QString text = EnvRedactor::redact(address(*session_, *parts_.live).value_or(CockpitCardView::displayName(*session_, *parts_.titles)));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear(QClipboard::Clipboard);
  clipboard->setText(text, QClipboard::Clipboard);
  toastSuccess(localizedFormat(QStringLiteral("Cockpit Name Copied"), {text}));
}

CardModelMenuButton* CockpitCardHeader::modelMenu() const { return controls_->modelMenu(); }

CardModelMenuBinding* CockpitCardHeader::modelMenuBinding() const { return controls_->modelMenuBinding(); }

bool CockpitCardHeader::temOverflow() const {
  if (!session_ || !parts_.present()) return false;
  return controls_->temOverflow(shownTiny_, parts_.names->favoriteKey(*session_).has_value(),
                                renameTarget(*session_, *parts_.live).has_value());
}

QMenu* CockpitCardHeader::buildOverflowMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  if (!session_ || !parts_.present()) return menu;
  QPointer<CockpitSession> session = session_;
  QPointer<CardNames> names = parts_.names;
  QPointer<CardLifecycle> lifecycle = parts_.lifecycle;
  QPointer<CockpitCardHeader> self(const_cast<CockpitCardHeader*>(this));
  CardOverflowMenu::Entries entries;
  const std::optional<QString> key = parts_.names->favoriteKey(*session_);
  entries.favoriteKey = key.has_value();
  entries.favourite = key && SessionPrefs::shared().favorites().contains(*key);
  entries.renameTarget = renameTarget(*session_, *parts_.live).has_value();
  entries.sleepable = !session_->isDeferred() && session_->state().kind != CockpitSession::State::Kind::exited;
  entries.toggleFavorite = [session, names] { if (session && names) names->toggleFavorite(*session); };
  entries.startRename = [self] { if (self) self->startRename(); };
  entries.sleep = [session, lifecycle] { if (session && lifecycle) lifecycle->sleep(*session); };
  entries.tiny = shownTiny_;
  entries.supervised = supervised_;
  controls_->fillOverflow(menu, entries);
  return menu;
}

void CockpitCardHeader::openOverflow() {
  QMenu* menu = buildOverflowMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(overflow_->mapToGlobal(QPoint(0, overflow_->height())));
}

void CockpitCardHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onToggleFullView) onToggleFullView();
  event->accept();
}

bool CockpitCardHeader::eventFilter(QObject* watched, QEvent* event) {
  if (watched != name_ && watched != this) return QWidget::eventFilter(watched, event);
  const auto inHeader = [&](QMouseEvent* mouse) {
    const QPoint at = mouse->position().toPoint();
    return watched == this ? at : name_->mapTo(this, at);
  };
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) pressAt_ = inHeader(mouse);
  } else if (event->type() == QEvent::MouseMove && pressAt_) {
    if ((inHeader(static_cast<QMouseEvent*>(event)) - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
      pressAt_.reset();
      beginDrag();
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    pressAt_.reset();
  } else if (event->type() == QEvent::MouseButtonDblClick && watched == name_) {
    if (onToggleFullView) onToggleFullView();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QPixmap CockpitCardHeader::dragPreview() const {
  const QString text = OutsideText::oneLine(session_->localName().value_or(session_->requestedName()));
  QFont font = this->font();
  font.setPointSizeF(11);
  const QFontMetrics metrics(font);
  const int symbol = metrics.height();
  const QSize size(symbol + 6 + metrics.horizontalAdvance(text) + 16, metrics.height() + 10);
  const qreal ratio = devicePixelRatioF();
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::Colors::elevated());
  painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
  Symbols::paint(painter, QStringLiteral("square.grid.2x2"), QRectF(8, 5, symbol, symbol), Theme::Colors::textSecondary());
  painter.setFont(font);
  painter.setPen(Theme::Colors::textPrimary());
  painter.drawText(QRect(8 + symbol + 6, 0, size.width() - symbol - 14, size.height()), Qt::AlignVCenter, text);
  return pixmap;
}

void CockpitCardHeader::beginDrag() {
  if (!session_) return;
  auto* data = new QMimeData;
  data->setText(CardDragPayload::make(CardDragPayload::kMove, session_->id()));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(dragPreview());
  if (onDragStart) onDragStart();
  QPointer<CockpitCardHeader> self(this);
  drag->exec(Qt::MoveAction);
  if (self && self->onDragEnd) self->onDragEnd();
}
