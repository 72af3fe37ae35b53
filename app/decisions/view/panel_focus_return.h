// Gives the keyboard back when the decision panel closes. The panel takes the focus only while
// its text field is used; before it does, `remember()` notes the app window that had the keyboard
// and the widget in it (a card's terminal). When the panel hides while it still holds the
// keyboard, that window is activated again and the widget focused, so typing goes on where it was.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class PanelFocusReturn : public QObject {
  Q_OBJECT
 public:
  explicit PanelFocusReturn(QWidget* panel);

  // Called just before the panel takes the keyboard.
  void remember();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void giveBack();

  QWidget* panel_;
  QPointer<QWidget> window_;
  QPointer<QWidget> widget_;
};
