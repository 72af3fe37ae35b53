// Draws a session card (SessionCardView) and says where its parts lie: one place for the card's
// geometry, so that painting and hit-testing agree. Every outside text goes through
// OutsideText::oneLine and is drawn as plain text. Main thread (painting).
#pragma once

#include <QList>
#include <QRect>

#include "catalog/session_card.h"
#include "groups/file_conflict.h"

class QPainter;

namespace SessionCardPainter {

struct State {
  const SessionCard& card;
  const QList<FileConflict>& conflicts;
  bool dropTarget = false;
  bool copied = false;
};

QRect starRect(const QRect& bounds, const SessionCard& card);
QRect copyRect(const QRect& bounds);
QRect menuRect(const QRect& bounds);
// Empty when the card has no last message.
QRect lastMessageRect(const QRect& bounds, const SessionCard& card);
QRect conflictRect(const QRect& bounds, const SessionCard& card, bool hasConflicts);
QRect dotRect(const QRect& bounds);
QRect footerRect(const QRect& bounds);

void paint(QPainter& painter, const QRect& bounds, const State& state);

}  // namespace SessionCardPainter
