#include "platform/terminal/terminal_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>

QFont TerminalFont::defaultFont(qreal pointSize) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace, QFont::PreferAntialias);
  font.setFixedPitch(true);
  font.setPointSizeF(std::clamp(pointSize, kMinimumPointSize, kMaximumPointSize));
  return font;
}

TerminalFont::TerminalFont(const QFont& base) : requested_(base), coverage_(0x10000, 0) {
  QFont regular = base;
  // Measured without spacing: a font handed back from font() carries the spacing of its own size.
  regular.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  // Emoji the terminal font lacks come from the colour emoji font before any other fallback
  // (which would otherwise be a monochrome outline font).
  QStringList families = regular.families();
  if (families.isEmpty()) families.append(regular.family());
  const QStringList ownFamilies = families;
  if (!families.contains(kEmojiFamily)) families.append(kEmojiFamily);
  regular.setFamilies(families);
  regular.setKerning(false);
  regular.setStyleStrategy(QFont::StyleStrategy(regular.styleStrategy() | QFont::PreferAntialias));
  const QFontMetricsF metrics(regular);
  cellWidth_ = std::max(1, qRound(metrics.horizontalAdvance(QLatin1Char('M'))));
  cellHeight_ = std::max(1, qCeil(metrics.height()));
  ascent_ = std::max(1, qRound(metrics.ascent()));
  for (int i = 0; i < 4; ++i) {
    QFont variant = regular;
    variant.setBold(i & 1);
    variant.setItalic(i & 2);
    const qreal advance = QFontMetricsF(variant).horizontalAdvance(QLatin1Char('M'));
    variant.setLetterSpacing(QFont::AbsoluteSpacing, cellWidth_ - advance);
    variants_[static_cast<std::size_t>(i)] = variant;
    raw_[static_cast<std::size_t>(i)] = rawFontOf(variant, ownFamilies);
  }
}

// The runs' raw font must be the terminal font itself. Asked with the emoji fallback in the list,
// a family name that is an alias (the system's "monospace") resolves to the emoji font, which has
// glyphs only for '#', '*', the digits and the space (the bases of its keycaps): every other
// character of a run would then be drawn as nothing.
QRawFont TerminalFont::rawFontOf(const QFont& variant, const QStringList& ownFamilies) {
  QFont own = variant;
  own.setFamilies(ownFamilies);
  QRawFont raw = QRawFont::fromFont(own, QFontDatabase::Latin);
  if (raw.familyName() == kEmojiFamily) return {};  // runs then take the laid-out path
  return raw;
}

bool TerminalFont::drawsInRun(char32_t c) const {
  if (c > 0xFFFF) return false;
  quint8& known = coverage_[c];
  if (known == 0) known = raw_[0].isValid() && raw_[0].supportsCharacter(c) ? 1 : 2;
  return known == 1;
}
