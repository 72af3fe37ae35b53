// The card header's name: the display name (12 points, semibold) and, after it, the message
// address (monospaced, 9 points), both one line of plain text; the address is cut first, then the
// name is elided, down to its first four characters (its minimum width). A click
// runs `onClick` (the header copies the name).
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CardNameLabel : public QWidget {
  Q_OBJECT
 public:
  explicit CardNameLabel(QWidget* parent = nullptr);

  // Outside text, shown as one literal line.
  void setTexts(const QString& name, const QString& address);
  void setColors(const QColor& primary, const QColor& tertiary);
  const QString& name() const { return name_; }
  const QString& address() const { return address_; }
  // The name as painted at the label's width now.
  QString shownName() const;

  std::function<void()> onClick;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QFont nameFont() const;
  QFont addressFont() const;

  QString name_;
  QString address_;
  QColor primary_;
  QColor tertiary_;
  ClickPress click_;
};
