// Widths of short texts in one font, remembered. A rebuild measures every row's meta text and
// sync counts, which repeat from row to row and rebuild to rebuild ("12m", "↑3"), and shaping
// each of them again was a large share of it. Main thread only.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

class NavigatorTextWidths {
 public:
  explicit NavigatorTextWidths(const QFont& font) : metrics_(font) {}

  // The text's advance, as QFontMetricsF::horizontalAdvance gives it.
  qreal of(const QString& text);

 private:
  static constexpr qsizetype kRemembered = 512;  // then it starts again empty

  QFontMetricsF metrics_;
  QHash<QString, qreal> widths_;
};
