// The inline action button of a navigator row: the action's symbol at 11 points in a 21-point
// rounded square, its hover ground and pointing hand, and the action's hint ("act:<id>") when it
// has one. A click closes any hint at once, then runs the action.
#pragma once

#include <QAbstractButton>

#include "navigation/navigator_row_action.h"

class NavigatorHintModifier;

class NavigatorIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int side = 21;

  explicit NavigatorIconButton(NavigatorRowAction action, QWidget* parent = nullptr);

  void setAction(NavigatorRowAction action);
  const NavigatorRowAction& action() const { return action_; }
  bool hovering() const { return hovering_; }
  QString hintId() const;
  QSize sizeHint() const override { return {side, side}; }

 protected:
  bool event(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  NavigatorRowAction action_;
  bool hovering_ = false;
  NavigatorHintModifier* hint_;
};
