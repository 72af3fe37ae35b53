// The sessions browser's card grid: an adaptive grid (columns 260 to 340 wide, 12 apart) in one
// scroll area that makes a SessionCardView only for the cards in view and recycles them by session
// id. A new list of cards updates the cards in view in place: a card whose session stays keeps its
// widget (and so its hover, focus and open menu), and an unchanged card is not touched. Each card
// shows its session's file conflicts as the handed-in conflict state holds them. Main thread.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

#include "browser/view/session_card_view.h"
#include "catalog/session_card.h"

class ConflictState;

class SessionGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kMinColumn = 260;
  static constexpr int kMaxColumn = 340;
  static constexpr int kSpacing = 12;
  static constexpr int kSidePadding = 2;

  // `conflicts` outlives the grid.
  SessionGrid(SessionCardView::Actions actions, const ConflictState& conflicts, QWidget* parent = nullptr);

  void setCards(const QList<SessionCard>& cards);
  const QList<SessionCard>& cards() const { return cards_; }
  // The conflicts of every card were renewed.
  void refreshConflicts();
  void setDropTarget(const std::optional<QString>& sessionId);

  // The card widget showing `sessionId`, when it is in view.
  SessionCardView* cardView(const QString& sessionId) const { return shown_.value(sessionId); }
  QList<SessionCardView*> shownCards() const { return shown_.values(); }
  // How many card widgets were ever made (the rest were recycled).
  int cardsMade() const { return made_; }
  int columns() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int columnWidth(int columns) const;
  int rows() const;
  void layoutCards();
  SessionCardView* take(const QString& sessionId, QHash<QString, SessionCardView*>& old);
  void updateScrollRange();

  SessionCardView::Actions actions_;
  const ConflictState& conflicts_;
  QList<SessionCard> cards_;
  QHash<QString, SessionCardView*> shown_;
  QList<SessionCardView*> spare_;
  std::optional<QString> dropTarget_;
  int made_ = 0;
};
