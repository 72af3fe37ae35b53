// Whether an idle supervised card gets a keep-warm ping (a minimal prompt whose request reads the
// whole cached prefix and so restarts the cache window) shortly before its cache goes cold. Pure:
// the cockpit store gathers the inputs on each feeding pass and acts on the decision.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace TendrelKeepalive {

enum class Decision {
  hold,       // worth it, more than 30 s left: wait for a later pass
  feed,       // worth it, 30 s or less left: ping now
  expired,    // the window has run out
  exhausted,  // three pings already sent in this absence of the user
  notWorth,   // nothing at risk, or a ping's read costs at least the penalty it saves
  unknown,    // no armed window, no prefix or no price
};

inline constexpr int maxPings = 3;
inline constexpr double feedWithinSeconds = 30;

// The case name ("hold", "feed", ...), the word the cockpit store keeps as a card's state.
QString name(Decision decision);

// What one pass reads of a card.
struct Inputs {
  QDateTime now;
  std::optional<QDateTime> armedAt;  // the cache window's start
  double ttl = 300;
  qint64 prefixTokens = 0;  // the window's prefix
  QString model;            // the card's accounting model
  int bottlesUsed = 0;      // pings sent since the user's own last submit
  qint64 tokensAtRisk = 0;  // tokensAtRisk() below
};

// The window's prefix, less the context floor while another live session works (a fresh session
// would have to write the floor anyway), never below 0.
qint64 tokensAtRisk(qint64 prefixTokens, bool anotherSessionWorking, std::optional<qint64> floor);

Decision decide(const Inputs& inputs);

}  // namespace TendrelKeepalive
