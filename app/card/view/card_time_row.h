// The footer's time row: the "timer" symbol, then the worked, waited and total times, each in
// its colour, with monospaced digits.
#pragma once

#include <QWidget>

#include "card/view/card_footer_state.h"

class CardTimeRow : public QWidget {
  Q_OBJECT
 public:
  explicit CardTimeRow(QWidget* parent = nullptr);

  void setSegments(const QList<CardFooterState::Segment>& segments);
  const QList<CardFooterState::Segment>& segments() const { return segments_; }
  // The parts joined by spaces, for reading back.
  QString text() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont digitsFont() const;
  QList<CardFooterState::Segment> segments_;
};
