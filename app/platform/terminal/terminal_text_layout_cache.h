// Glyph runs of text the terminal's own font cannot draw as plain glyphs (emoji, wide and
// combined characters, fallback fonts), laid out once per text and font variant. Laying such
// text out again on every paint shapes it through the fallback fonts each time, which for colour
// emoji also decodes the glyph's bitmap each time.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class TerminalTextLayoutCache {
 public:
  // Past this many texts the cache starts over, so arbitrary output cannot grow it without bound.
  static constexpr qsizetype kMaxEntries = 2048;

  struct Run {
    QGlyphRun glyphs;
    // The font's glyphs are colour bitmaps (emoji): the pen does not colour them, and Qt keeps
    // a separate rendered copy of such glyphs for every pen colour, so they are best drawn with
    // one fixed pen.
    bool colourBitmaps = false;
  };

  // The glyph runs of `text` in `font`, positioned for a baseline at y = 0 and the text's start
  // at x = 0.
  const QList<Run>& runs(const QString& text, const QFont& font);

  qsizetype size() const { return entries_.size(); }

 private:
  QList<Run> layOut(const QString& text, const QFont& font);
  bool hasColourBitmaps(const QRawFont& font);

  QHash<QPair<QString, QFont>, QList<Run>> entries_;
  QHash<QString, bool> colourFonts_;  // by family and style
};
