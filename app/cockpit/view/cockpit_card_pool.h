// The one card widget of each card id, made when the card is first shown and kept until the card
// leaves the store: moving between the grid and the full view re-parents it, never rebuilds it
// (a rebuild would make a new view of the card's terminal and drop the focus and scroll position).
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include "cockpit/card_view_parts.h"

class CockpitCardView;
class CockpitSession;
class CockpitStore;
class QWidget;

class CockpitCardPool : public QObject {
  Q_OBJECT
 public:
  CockpitCardPool(CockpitStore* store, QObject* parent = nullptr);
  ~CockpitCardPool() override;

  // The card's widget, made under `parent` the first time.
  CockpitCardView* card(CockpitSession* session, QWidget* parent);
  CockpitCardView* existing(const QUuid& id) const;
  const QHash<QUuid, QPointer<CockpitCardView>>& cards() const { return cards_; }

 Q_SIGNALS:
  void cardMade(CockpitCardView* card);

 private:
  void dropGone();

  QPointer<CockpitStore> store_;
  // What the card widgets it makes read, taken from the store once.
  CardViewParts cardParts_;
  QHash<QUuid, QPointer<CockpitCardView>> cards_;
};
