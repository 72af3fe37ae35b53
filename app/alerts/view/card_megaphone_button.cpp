#include "alerts/view/card_megaphone_button.h"

#include <QMenu>
#include <QPainter>

#include "alerts/view/card_channel_choice.h"
#include "alerts/view/card_megaphone_channels.h"
#include "card/cockpit_session.h"
#include "cockpit/finish_notices.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

CardMegaphoneButton::CardMegaphoneButton(CockpitSession* session, FinishNotices* store, const QColor& idleTint, QWidget* parent)
    : QWidget(parent), session_(session), store_(store), idleTint_(idleTint), menu_(new QMenu(this)) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  if (store_) connect(store_, &FinishNotices::notifyChannelsChanged, this, &CardMegaphoneButton::refresh);
  refresh();
}

void CardMegaphoneButton::setIdleTint(const QColor& tint) {
  if (tint == idleTint_) return;
  idleTint_ = tint;
  update();
}

bool CardMegaphoneButton::lit() const { return lit_; }

QString CardMegaphoneButton::symbol() const { return lit_ ? QStringLiteral("bell.fill") : QStringLiteral("bell"); }

QColor CardMegaphoneButton::shownColor() const { return lit_ ? QColor(Theme::Colors::accent()) : idleTint_; }

void CardMegaphoneButton::refresh() {
  const bool lit = session_ && store_ && store_->notifyChannels().value(session_->id()).any();
  const bool first = toolTip().isEmpty();
  if (lit == lit_ && !first) return;
  lit_ = lit;
  setToolTip(localized(lit_ ? QStringLiteral("Cockpit Notify On") : QStringLiteral("Cockpit Notify Off")));
  update();
}

QMenu* CardMegaphoneButton::prepareMenu() {
  menu_->clear();
  if (fillChannels) fillChannels(menu_);
  return menu_;
}

void CardMegaphoneButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // 12-point symbol in a 15 x 15 frame; the last 4 points are the space on its trailing side.
  Symbols::paint(painter, symbol(), QRectF(1.5, 1.5, 12, 12), shownColor());
}

void CardMegaphoneButton::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void CardMegaphoneButton::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.release(event, rect())) openChannels();
}

void CardMegaphoneButton::setChoice(CardChannelChoice* choice) { choice_ = choice; }

bool CardMegaphoneButton::showingChannels() const { return popover_ && popover_->isVisible(); }

void CardMegaphoneButton::openChannels() {
  const QPoint below = mapToGlobal(QPoint(0, height()));
  if (!choice_) {
    prepareMenu();
    if (!menu_->isEmpty()) menu_->popup(below);
    return;
  }
  if (showingChannels()) return;
  if (!popover_) popover_ = new CardMegaphoneChannels(choice_, this);
  popover_->openAt(below);
}

void CardMegaphoneButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
