// A plain button of the source-control list: one symbol at 10 points in a 20 x 20 frame, tinted,
// with its help as tooltip and the pointing hand. A disabled one is drawn faint and does nothing.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class SourceControlIconButton : public QWidget {
  Q_OBJECT
 public:
  SourceControlIconButton(const QString& symbol, const QString& help, QColor tint, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  std::function<void()> onClick;

  QSize sizeHint() const override { return {20, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString symbol_;
  QColor tint_;
  ClickPress click_;
};
