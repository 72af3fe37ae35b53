// A symbol drawn at a fixed size in a colour that the drawer's palette sets; clickable when given
// an action (the list's plus and the rows' cross), lit with a highlight while hovered.
//
// Main thread only.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class DrawerGlyph : public QWidget {
  Q_OBJECT
 public:
  DrawerGlyph(const QString& symbol, qreal size, QSize frame, QWidget* parent = nullptr);

  void setColors(const QColor& glyph, const QColor& highlight);
  const QString& symbol() const { return symbol_; }
  std::function<void()> onClick;

  QSize sizeHint() const override { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString symbol_;
  qreal size_;
  QSize frame_;
  QColor glyph_;
  QColor highlight_;
  bool hovered_ = false;
  bool pressed_ = false;
};
