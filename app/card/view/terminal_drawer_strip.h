// The strip under a top-level card's terminal that opens and closes its drawer of shells: the
// "terminal" symbol, the number of shells (at least 1), the drawer's key and a chevron that says
// whether the drawer is open.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class TerminalDrawerStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TerminalDrawerStrip(QWidget* parent = nullptr);

  void setState(int children, bool open);
  void setLook(bool supervised, bool cold);
  const QString& title() const { return title_; }
  bool open() const { return open_; }
  QColor fill() const;

  std::function<void()> onToggle;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString title_;
  bool open_ = false;
  bool supervised_ = false;
  bool cold_ = false;
  ClickPress click_;
};
