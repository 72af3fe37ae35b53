// One label of the card footer: a symbol and a one-line plain text in one colour, or the symbol
// alone on a tiny card. A label with an action is a button (link pointer, accent text); a
// disabled one keeps its help as its tooltip.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CardFooterLabel : public QWidget {
  Q_OBJECT
 public:
  explicit CardFooterLabel(QWidget* parent = nullptr);

  void setContent(const QString& symbol, const QString& text, const QColor& color, const QString& help,
                  bool semibold = false);
  void setIconOnly(bool iconOnly);
  const QString& symbol() const { return symbol_; }
  const QString& text() const { return text_; }
  const QColor& color() const { return color_; }
  const QString& help() const { return help_; }
  bool iconOnly() const { return iconOnly_; }

  // Makes it a button; without an action it is a plain label.
  std::function<void()> onClick;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QFont textFont() const;

  QString symbol_;
  QString text_;
  QColor color_;
  QString help_;
  bool semibold_ = false;
  bool iconOnly_ = false;
  ClickPress click_;
};
