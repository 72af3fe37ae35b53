#include "browser/view/session_grid.h"

#include <QResizeEvent>
#include <QSet>
#include <QScrollBar>
#include <algorithm>

#include "groups/conflict_state.h"

SessionGrid::SessionGrid(SessionCardView::Actions actions, const ConflictState& conflicts, QWidget* parent)
    : QAbstractScrollArea(parent), actions_(std::move(actions)), conflicts_(conflicts) {
  setObjectName(QStringLiteral("sessions.grid"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(24);
}

int SessionGrid::columns() const {
  const int width = viewport()->width() - 2 * kSidePadding;
  return std::max(1, (width + kSpacing) / (kMinColumn + kSpacing));
}

int SessionGrid::columnWidth(int columns) const {
  const int width = viewport()->width() - 2 * kSidePadding;
  return std::clamp((width - (columns - 1) * kSpacing) / columns, 1, kMaxColumn);
}

int SessionGrid::rows() const {
  const int perRow = columns();
  return int((cards_.size() + perRow - 1) / perRow);
}

void SessionGrid::setCards(const QList<SessionCard>& cards) {
  cards_ = cards;
  updateScrollRange();
  layoutCards();
}

void SessionGrid::refreshConflicts() {
  for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
    it.value()->setConflicts(conflicts_.conflicts(it.key()));
}

void SessionGrid::setDropTarget(const std::optional<QString>& sessionId) {
  dropTarget_ = sessionId;
  for (auto it = shown_.cbegin(); it != shown_.cend(); ++it) it.value()->setDropTarget(sessionId == it.key());
}

void SessionGrid::updateScrollRange() {
  const int rowHeight = SessionCardView::kHeight + kSpacing;
  const int content = std::max(0, rows() * rowHeight - kSpacing);
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

SessionCardView* SessionGrid::take(const QString& sessionId, QHash<QString, SessionCardView*>& old) {
  if (SessionCardView* view = old.take(sessionId)) return view;
  if (!spare_.isEmpty()) return spare_.takeLast();
  ++made_;
  return new SessionCardView(actions_, viewport());
}

// Places the cards of the rows in view; the others' widgets go back to the spares.
void SessionGrid::layoutCards() {
  const int perRow = columns();
  const int width = columnWidth(perRow);
  const int used = perRow * width + (perRow - 1) * kSpacing;
  const int left = std::max(kSidePadding, (viewport()->width() - used) / 2);
  const int rowHeight = SessionCardView::kHeight + kSpacing;
  const int top = verticalScrollBar()->value();
  const int firstRow = top / rowHeight;
  const int lastRow = (top + viewport()->height()) / rowHeight;
  const qsizetype begin = std::min<qsizetype>(cards_.size(), qsizetype(firstRow) * perRow);
  const qsizetype end = std::min<qsizetype>(cards_.size(), qsizetype(lastRow + 1) * perRow);
  // The widgets of cards leaving the view become spares before any card is given one.
  QSet<QString> inView;
  for (qsizetype i = begin; i < end; ++i) inView.insert(cards_[i].sessionId);
  QHash<QString, SessionCardView*> old;
  old.swap(shown_);
  for (auto it = old.begin(); it != old.end();) {
    if (inView.contains(it.key())) {
      ++it;
      continue;
    }
    it.value()->hide();
    spare_.append(it.value());
    it = old.erase(it);
  }
  for (qsizetype i = begin; i < end; ++i) {
    const SessionCard& card = cards_[i];
    SessionCardView* view = take(card.sessionId, old);
    const bool fresh = view->card().sessionId != card.sessionId;
    view->setCard(card);
    if (fresh) view->setConflicts(conflicts_.conflicts(card.sessionId));
    view->setDropTarget(dropTarget_ == card.sessionId);
    const int row = int(i / perRow);
    const int column = int(i % perRow);
    view->setGeometry(left + column * (width + kSpacing), row * rowHeight - top, width, SessionCardView::kHeight);
    view->show();
    shown_.insert(card.sessionId, view);
  }
}

void SessionGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
  layoutCards();
}

void SessionGrid::scrollContentsBy(int, int) { layoutCards(); }
