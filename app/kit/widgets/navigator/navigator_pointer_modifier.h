// Shows the pointing-hand cursor while the pointer is over a widget: pushed once on entering the
// shared cursor stack and popped on leaving, or when the widget hides or goes away while pushed.
// It never pops an entry it did not push. Install with `navigatorPointer(widget)`; a disabled
// modifier (a hidden disclosure chevron) pushes nothing and pops what it holds.
#pragma once

#include <QObject>

class QWidget;

class NavigatorPointerModifier : public QObject {
  Q_OBJECT
 public:
  explicit NavigatorPointerModifier(QWidget* target);
  ~NavigatorPointerModifier() override;

  bool stacked() const { return stacked_; }
  void setActive(bool active);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void push();
  void pop();

  bool stacked_ = false;
  bool active_ = true;
};

// Installs the modifier on the widget (owned by it) and returns it.
NavigatorPointerModifier* navigatorPointer(QWidget* widget);
