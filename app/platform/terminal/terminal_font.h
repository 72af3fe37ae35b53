// The font of a terminal and its cell metrics, computed once per font: every cell is
// cellWidth() x cellHeight() pixels, and the four variants (regular, bold, italic, bold italic)
// are spaced so that each glyph advances exactly one cell.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <vector>

class TerminalFont {
 public:
  static constexpr qreal kMinimumPointSize = 6;
  static constexpr qreal kMaximumPointSize = 72;

  // The monospace font from Debian's packages (DejaVu Sans Mono) at the size given; colour emoji
  // come from Noto Color Emoji.
  static QFont defaultFont(qreal pointSize = 11);

  explicit TerminalFont(const QFont& font = defaultFont());

  // The regular variant, as drawn; requested() is the font as it was asked for.
  const QFont& font() const { return variants_[0]; }
  const QFont& requested() const { return requested_; }
  const QFont& variant(bool bold, bool italic) const { return variants_[(bold ? 1 : 0) + (italic ? 2 : 0)]; }
  // The same variant as a raw font, for drawing runs as glyphs at cell positions without shaping.
  const QRawFont& rawVariant(bool bold, bool italic) const { return raw_[(bold ? 1 : 0) + (italic ? 2 : 0)]; }
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  int ascent() const { return ascent_; }
  int descent() const { return cellHeight_ - ascent_; }

  // Whether the character is drawn by the font itself (its raw font has it) at one cell's width,
  // so that it can share one glyph run with its neighbours; others are drawn alone at their cell.
  bool drawsInRun(char32_t c) const;

 private:
  static inline const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
  static QRawFont rawFontOf(const QFont& variant, const QStringList& ownFamilies);

  QFont requested_;
  std::array<QFont, 4> variants_;
  std::array<QRawFont, 4> raw_;
  int cellWidth_ = 1;
  int cellHeight_ = 1;
  int ascent_ = 1;
  // Coverage of the Basic Multilingual Plane, filled as characters show up: 0 unknown, 1 yes, 2 no.
  mutable std::vector<quint8> coverage_;
};
