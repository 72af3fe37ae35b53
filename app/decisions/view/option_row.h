// One numbered option row: a rounded fill, the hold fill growing from the leading edge, the badge,
// the title and subtitle as plain text, an optional check box, and a border that takes the tint
// when highlighted or selected. The whole rectangle takes clicks; what a click does is the caller's.
#pragma once

#include <QWidget>
#include <functional>

#include "decisions/view/animated_value.h"
#include "decisions/view/row_spec.h"

class OptionRow : public QWidget {
  Q_OBJECT
 public:
  explicit OptionRow(QWidget* parent = nullptr);

  void setSpec(const RowSpec& spec);
  const RowSpec& spec() const { return spec_; }
  std::function<void()> onClick;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  // The badge's centre, in the row's coordinates (tests and screenshots).
  QPointF badgeCenter() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  qreal textWidth(int width) const;

  RowSpec spec_;
  AnimatedValue progress_;
  AnimatedValue highlight_;
  bool pressed_ = false;
};
