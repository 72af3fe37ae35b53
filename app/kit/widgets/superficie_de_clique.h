// The hover-and-click surface of small plain buttons: the label padded 4 points left and right and
// 3 top and bottom, a rounded highlight while the pointer is over it, the whole padded area
// clickable (its rounded shape is the hit area), and the pointing-hand cursor. A button: it takes
// the keyboard focus as one and Space clicks it.
//
// The sheets' plain, borderless buttons (a header's "Close", a footer's "Cancel") are `plainText`
// ones: a short text in its colour on the row-fill highlight of radius 6. Main thread only.
#pragma once

#include <QAbstractButton>
#include <functional>

#include "kit/theme.h"

class QFont;
class QLabel;
class NavigatorPointerModifier;

class SuperficieDeClique : public QAbstractButton {
  Q_OBJECT
 public:
  // Takes ownership of the label widget.
  SuperficieDeClique(QWidget* label, qreal raio, Theme::DynamicColor realce, QWidget* parent = nullptr);

  // A sheet's plain button: `text` (also the button's text) in `ink` and `font`; the object name,
  // when given, names the button.
  static SuperficieDeClique* plainText(const QString& text, Theme::DynamicColor ink, const QFont& font, QWidget* parent,
                                       const QString& objectName = {});

  bool hover() const { return hover_; }
  qreal raio() const { return raio_; }
  QWidget* label() const { return label_; }
  std::function<void()> onClick;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* label_;
  qreal raio_;
  Theme::DynamicColor realce_;
  bool hover_ = false;
};
