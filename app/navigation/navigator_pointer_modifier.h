// Shows the pointing-hand cursor while the pointer is over a widget: the cursor is pushed once on
// entering and popped on leaving, or when the widget hides or goes away while it is pushed. It never
// pops a cursor it did not push. Install with `navigatorPointer(widget)`.
#pragma once

#include <QObject>

class QWidget;

class NavigatorPointerModifier : public QObject {
  Q_OBJECT
 public:
  explicit NavigatorPointerModifier(QWidget* target);
  ~NavigatorPointerModifier() override;

  bool stacked() const { return stacked_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void push();
  void pop();

  bool stacked_ = false;
};

// Installs the modifier on the widget (owned by it) and returns it.
NavigatorPointerModifier* navigatorPointer(QWidget* widget);
