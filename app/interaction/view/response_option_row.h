// One numbered row of the response panel: a badge with the number, the label as plain text, a
// symbol, and the hold fill growing from the leading edge with a tinted border while held. The
// whole row takes clicks.
#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "kit/theme.h"

class ResponseOptionRow : public QWidget {
  Q_OBJECT
 public:
  ResponseOptionRow(int number, const QString& label, const QString& symbol, Theme::DynamicColor tint,
                    QWidget* parent = nullptr);

  std::function<void()> onClick;
  // Moves the hold fill to `progress` (0 to 1) over 0.18 s.
  void setProgress(double progress);
  double progress() const { return target_; }
  const QString& label() const { return label_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int number_;
  QString label_;
  QString symbol_;
  Theme::DynamicColor tint_;
  double shown_ = 0;
  double target_ = 0;
  QVariantAnimation fill_;
  bool pressed_ = false;
};
