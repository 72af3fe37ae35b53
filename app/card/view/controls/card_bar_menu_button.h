// A bar menu of the card: one tinted symbol with a help text; a press opens its menu, which is
// filled at that moment by `fill` (from the cockpit as it is then) and emptied again when the
// next one opens. The label's look is the caller's, set when what it shows changes.
//
// Main thread only. The menu belongs to the button.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class QMenu;

class CardBarMenuButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 14;

  CardBarMenuButton(const QString& symbol, qreal symbolSize, QWidget* parent = nullptr);

  // False when nothing changed (nothing is repainted).
  bool setLook(const QColor& tint, const QString& help);
  void setSymbol(const QString& symbol);
  const QString& symbol() const { return symbol_; }
  const QColor& tint() const { return tint_; }
  const QString& help() const { return help_; }

  // Empties the menu and fills it now; what a press shows (tests read it without opening it).
  QMenu* prepareMenu();
  QMenu* menu() const { return menu_; }
  // Fills the menu and shows it under the button.
  void openMenu();

  std::function<void(QMenu*)> fill;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The symbol's box and colour: subclasses draw more around it.
  QRectF symbolBox() const;

 private:
  QString symbol_;
  qreal symbolSize_;
  QColor tint_;
  QString help_;
  QMenu* menu_ = nullptr;
  ClickPress click_;
};
