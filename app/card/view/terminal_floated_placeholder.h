// What stands in a card's terminal area while its terminal is on loan to the float: a symbol and
// a line of text on the terminal's background, with the terminal's own corners, border and veil.
#pragma once

#include <QWidget>

#include "platform/terminal/view/terminal_view.h"

class TerminalFloatedPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit TerminalFloatedPlaceholder(QWidget* parent = nullptr);

  void setDecoration(const TerminalView::Decoration& decoration);
  const TerminalView::Decoration& decoration() const { return decoration_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TerminalView::Decoration decoration_;
};
