#include "card/view/controls/card_link_badges_log.h"

#include <QEvent>
#include <QTimer>

#include "card/cockpit_session.h"
#include "card/view/controls/card_link_badge.h"
#include "cockpit/live_matching.h"
#include "kit/debug_log.h"
#include "kit/widgets/control_log.h"

CardLinkBadgesLog::CardLinkBadgesLog(CockpitSession* card, LiveMatching* live, CardLinkBadge* input,
                                     CardLinkBadge* output, QWidget* strip)
    : QObject(strip), card_(card), live_(live), input_(input), output_(output), settle_(new QTimer(this)) {
  // A resize or a drag of the grid moves the badges on every turn: one line once they rest.
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, &CardLinkBadgesLog::log);
  for (QWidget* watched : {static_cast<QWidget*>(input), static_cast<QWidget*>(output), strip})
    watched->installEventFilter(this);
  if (live) connect(live, &LiveMatching::resolvedChanged, this, &CardLinkBadgesLog::schedule);
}

bool CardLinkBadgesLog::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) schedule();
  return QObject::eventFilter(watched, event);
}

void CardLinkBadgesLog::schedule() { settle_->start(); }

void CardLinkBadgesLog::watchButton(const QString& field, QWidget* button) {
  buttons_.append({field, button});
  button->installEventFilter(this);
}

void CardLinkBadgesLog::log() const {
  if (!card_) return;
  const bool paired = live_ && live_->resolved().contains(card_->id());
  // The name as the navigator shows it, as a value only (outside text).
  DebugLog::Fields fields{{QStringLiteral("card"), card_->id().toString(QUuid::WithoutBraces)},
                          {QStringLiteral("name"), card_->localName().value_or(card_->requestedName())},
                          {QStringLiteral("live"), paired ? QStringLiteral("true") : QStringLiteral("false")}};
  // The header's name: a press there and a move drag the card.
  const auto* strip = qobject_cast<const QWidget*>(parent());
  const QWidget* header = strip ? strip->parentWidget() : nullptr;
  const QWidget* name = header ? header->findChild<QWidget*>(QStringLiteral("cardName"), Qt::FindDirectChildrenOnly) : nullptr;
  if (name && name->isVisible()) fields.append({QStringLiteral("name-at"), ControlLog::centre(name)});
  for (const auto& [field, button] : buttons_)
    if (button && button->isVisible()) fields.append({field, ControlLog::centre(button)});
  if (input_ && output_ && input_->isVisible() && output_->isVisible()) {
    fields.append({QStringLiteral("input"), ControlLog::centre(input_)});
    fields.append({QStringLiteral("output"), ControlLog::centre(output_)});
    fields.append({QStringLiteral("inputs"), QString::number(input_->count())});
    fields.append({QStringLiteral("outputs"), QString::number(output_->count())});
  }
  DebugLog::event(QStringLiteral("card_links"), fields);
}
