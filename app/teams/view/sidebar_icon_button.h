// The Teams sidebar's small square icon button: one symbol at size 11 in a 16-point square, in its
// tint, or in the primary text colour on the row fill while the pointer is over it; its tooltip
// is the text it is given. Main thread only.
#pragma once

#include <QAbstractButton>

#include "kit/theme.h"

class SidebarIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  SidebarIconButton(const QString& icon, const QString& help, Theme::DynamicColor tint, QWidget* parent = nullptr);

  const QString& icon() const { return icon_; }
  void setIcon(const QString& icon);
  void setTint(Theme::DynamicColor tint);
  bool hovering() const { return hovering_; }
  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString icon_;
  Theme::DynamicColor tint_;
  bool hovering_ = false;
};
