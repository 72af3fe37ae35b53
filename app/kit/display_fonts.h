// The interface's faces: the serif display faces (Source Serif 4 Semibold and Bold, embedded from
// the npm package `source-serif`, DejaVu Serif standing in when they were not built in), the system
// face and a monospaced face. Sizes are points, laid out as logical pixels so that the
// fixed panel sizes hold; `TextStyle` names the app's text styles.
#pragma once

#include <QFont>
#include <QString>

namespace DisplayFonts {

enum class TextStyle { body, callout, caption, caption2, title3 };

// The point size of a text style's preferred system font.
qreal styleSize(TextStyle style);

// "SourceSerif4-Semibold" / "SourceSerif4-Bold" at `size`.
QFont serifSemibold(qreal size);
QFont serifBold(qreal size);
// The system face at a size or text style, with a weight.
QFont system(qreal size, QFont::Weight weight = QFont::Normal);
QFont system(TextStyle style, QFont::Weight weight = QFont::Normal);
// A monospaced face.
QFont monospaced(qreal size, QFont::Weight weight = QFont::Normal);
QFont monospaced(TextStyle style, QFont::Weight weight = QFont::Normal);

// A face whose ten digits share one advance, so that figures line up in columns: `font` itself
// when its digits already do (DejaVu Sans's do), else DejaVu Sans Mono at its size and weight.
QFont tabularDigits(const QFont& font);

// Whether the embedded Source Serif faces loaded (else DejaVu Serif is used).
bool serifEmbedded();

}  // namespace DisplayFonts
