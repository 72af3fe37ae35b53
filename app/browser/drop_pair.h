// The two session cards of an accepted drop in the sessions browser: `origin`, the card that was
// dragged, and `target`, the card it was dropped on. A plain value; any thread.
#pragma once

#include <QString>

#include "catalog/session_card.h"

struct DropPair {
  SessionCard origin;
  SessionCard target;

  // The origin's session id, "→" (U+2192) and the target's, with no spaces.
  QString id() const { return origin.sessionId + QChar(0x2192) + target.sessionId; }
};
