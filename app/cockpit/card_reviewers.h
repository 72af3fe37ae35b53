// Which cards can review another card's recent work: the cards whose live agent session can be
// messaged (its socket path set and a file there). The addressable set is worked out once per
// change of the live pairing, one file check per paired card, and shared by every card's review
// menu; a menu that opens checks its own reviewers' files again (`revisores` with `recheck`).
//
// Main thread only. `addressableChanged` is emitted only when the set changes.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include "live/live_session.h"

class CardRegistry;
class CockpitSession;
class LiveMatching;

class CardReviewers : public QObject {
  Q_OBJECT
 public:
  CardReviewers(CardRegistry& registry, LiveMatching& live, QObject* parent = nullptr);

  // A socket path is set, not empty, and a file exists there.
  static bool isAddressable(const LiveSession& live);

  const QSet<QUuid>& addressable() const { return addressable_; }
  // The other cards, in card order, whose live session is addressable; with `recheck` their socket
  // files are checked again now.
  QList<CockpitSession*> revisores(const CockpitSession& card, bool recheck = false) const;
  // Someone can review the card, and the card has a live session to be reviewed.
  bool podeRevisar(const CockpitSession& card) const;
  // How many socket files were checked since the start (the benchmark counts them).
  qint64 checks() const { return checks_; }

  // Works the set out again now.
  void refresh();

 Q_SIGNALS:
  void addressableChanged();

 private:
  bool checked(const LiveSession& live) const;

  CardRegistry& cards_;
  LiveMatching& live_;
  QSet<QUuid> addressable_;
  mutable qint64 checks_ = 0;
};
