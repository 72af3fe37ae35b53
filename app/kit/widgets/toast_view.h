// The card a toast's panel shows: the style's icon and colour, the message as plain text on at most
// two lines, and an arrow when the toast has an action. The whole card is the tap target.
#pragma once

#include <QWidget>
#include <functional>

#include "kit/toaster.h"
#include "kit/theme.h"

class ToastView : public QWidget {
  Q_OBJECT
 public:
  ToastView(const QString& message, Toaster::Style style, bool actionable, QWidget* parent = nullptr);

  static QString iconName(Toaster::Style style);
  static const Theme::DynamicColor& styleColor(Toaster::Style style);

  QString message() const { return message_; }
  bool actionable() const { return actionable_; }
  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString message_;
  Toaster::Style style_;
  bool actionable_;
};
