// One line of plain text that shrinks before it is cut: it paints at the largest size, in steps of
// half a point down from its font's size to a minimum share of it, at which the text fits its
// width, and elides the text at the minimum size when even that is too wide. Never reads markup.
// Main thread only.
#pragma once

#include <QFont>
#include <optional>
#include <QString>
#include <QWidget>

#include "kit/theme.h"

class FittingLabel : public QWidget {
  Q_OBJECT
 public:
  FittingLabel(const QString& text, const QFont& font, Theme::DynamicColor color, qreal minimumScale,
               QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  void setText(const QString& text);
  void setAlignment(Qt::Alignment alignment);
  // A line through the text in the text's colour at `opacity` (0 to 1); none when unset. The
  // font's own strike-out would take the text's full colour.
  void setStrikeOpacity(std::optional<qreal> opacity);
  // The size in the font's own unit the text is painted at within `width`.
  qreal fittedSize(qreal width) const;
  // The text as painted within `width`: whole, or elided at the minimum size.
  QString shownText(qreal width) const;

  // The largest of `size`, `size` − 0.5, … down to `size` × `minimumScale` at which a text
  // `naturalWidth` wide at `size` fits `width`; the minimum when none does.
  static qreal fit(qreal naturalWidth, qreal size, qreal width, qreal minimumScale);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal baseSize() const;

  QString text_;
  QFont font_;
  Theme::DynamicColor color_;
  qreal minimumScale_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  std::optional<qreal> strikeOpacity_;
};
