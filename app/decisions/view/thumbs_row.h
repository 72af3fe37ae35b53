// A row confirmed by a held thumbs-up: a thumbs-up mark, a wrapped label, an optional hint at the
// trailing end, and a fill of the allow colour that grows from the leading edge with the hold's
// progress (animated over 0.18 s). The confirm row and the send-all row are its two uses.
#pragma once

#include "decisions/view/animated_value.h"
#include "decisions/view/tap_widget.h"
#include "kit/theme.h"

class ThumbsRow : public TapWidget {
  Q_OBJECT
 public:
  struct Look {
    QString label;
    qreal labelSize = 15;
    QString hint;  // empty: none
    Theme::DynamicColor outline;
    qreal outlineWidth = 1;
    qreal opacity = 1;
    double progress = 0;
    bool operator==(const Look&) const = default;
  };

  explicit ThumbsRow(QWidget* parent = nullptr);

  void setLook(const Look& look);
  const Look& look() const { return look_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal labelWidth(int width) const;

  Look look_;
  AnimatedValue progress_;
};
