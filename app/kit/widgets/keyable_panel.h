// A floating panel that does not take focus when it appears or is clicked, yet takes keyboard
// focus when the user presses into one of its text fields. It reports its moves so that its owner
// can tell a user's drag from its own placement.
#pragma once

#include <QWidget>
#include <functional>

class KeyablePanel : public QWidget {
  Q_OBJECT
 public:
  explicit KeyablePanel(QWidget* parent = nullptr);

  // Lets the panel become the focused window now (a text field was pressed).
  void becomeKey();
  std::function<void()> onMoved;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
};
