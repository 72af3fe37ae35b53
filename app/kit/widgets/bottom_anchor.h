// Keeps a widget over the bottom of another of the same parent, at its full width and at the
// height the widget asks for, raised above its siblings; it follows every move and resize of
// either. Made with `attach`, owned by the anchored widget.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class BottomAnchor : public QObject {
  Q_OBJECT
 public:
  static BottomAnchor* attach(QWidget* anchored, QWidget* over);

  void place();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BottomAnchor(QWidget* anchored, QWidget* over);

  QPointer<QWidget> anchored_;
  QPointer<QWidget> over_;
};
