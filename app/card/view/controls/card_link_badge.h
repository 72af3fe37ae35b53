// The label of a card's input and output link menus: an arrow and, with links, their count on an
// accent capsule. 18 points wide without links and 24 with any number of them, 14 high; a press
// opens the menu as every bar menu does.
//
// Main thread only.
#pragma once

#include "card/view/controls/card_bar_menu_button.h"

class CardLinkBadge : public CardBarMenuButton {
  Q_OBJECT
 public:
  static constexpr int kEmptyWidth = 18;
  static constexpr int kLinkedWidth = 24;

  // `symbol`: "arrow.down" for the input menu, "arrow.up" for the output menu.
  explicit CardLinkBadge(const QString& symbol, QWidget* parent = nullptr);

  // False when the count was already shown.
  bool setCount(int count);
  int count() const { return count_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int count_ = 0;
};
