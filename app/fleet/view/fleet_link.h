// A clickable line of text in the fleet monitor's body ("Clear All", "more alerts", the empty
// fleet's note): one font and colour, one elided line, sized to its text. Main thread only.
#pragma once

#include <QColor>
#include <QFont>

#include "fleet/view/fleet_clickable.h"

class FleetLink : public FleetClickable {
  Q_OBJECT
 public:
  FleetLink(const QFont& font, const QColor& color, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont font_;
  QColor color_;
  QString text_;
};
