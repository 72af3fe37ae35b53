// The strip under a top-level card's terminal that opens and closes its drawer of shells: the
// "terminal" symbol, the number of shells (at least 1), the drawer's key and a chevron that says
// whether the drawer is open. The title comes first: the key gives way where the whole title
// leaves it no room. After a change it writes a "terminal_drawer_strip" diagnostic event
// with its card, its centre on the screen and whether the drawer is open, for desktop tests.
#pragma once

#include <QColor>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class TerminalDrawerStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TerminalDrawerStrip(QWidget* parent = nullptr);

  void setState(int children, bool open);
  void setLook(bool supervised, bool cold);
  // The card whose drawer the strip opens, named in its diagnostic event.
  void setCardId(const QUuid& id) { cardId_ = id; }
  const QString& title() const { return title_; }
  // The title as painted at the strip's width now, and whether the key shows beside it.
  QString shownTitle() const;
  bool showsKey() const;
  bool open() const { return open_; }
  QColor fill() const;

  std::function<void()> onToggle;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  int keyWidth() const;
  void logStrip() const;

  QString title_;
  bool open_ = false;
  bool supervised_ = false;
  bool cold_ = false;
  ClickPress click_;
  QUuid cardId_;
  QTimer logTimer_;
};
