#include "platform/terminal/terminal_text_layout_cache.h"

#include <QRawFont>
#include <QTextLayout>

const QList<TerminalTextLayoutCache::Run>& TerminalTextLayoutCache::runs(const QString& text, const QFont& font) {
  const QPair<QString, QFont> key(text, font);
  auto found = entries_.constFind(key);
  if (found != entries_.constEnd()) return *found;
  if (entries_.size() >= kMaxEntries) entries_.clear();
  return *entries_.insert(key, layOut(text, font));
}

QList<TerminalTextLayoutCache::Run> TerminalTextLayoutCache::layOut(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return {};
  QList<Run> runs;
  // Glyph positions are relative to the layout's top-left; move them to the baseline.
  const QPointF shift(-line.x(), -line.y() - line.ascent());
  for (QGlyphRun& glyphs : layout.glyphRuns()) {
    QList<QPointF> positions = glyphs.positions();
    for (QPointF& position : positions) position += shift;
    glyphs.setPositions(positions);
    const bool colour = hasColourBitmaps(glyphs.rawFont());
    runs.append({std::move(glyphs), colour});
  }
  return runs;
}

bool TerminalTextLayoutCache::hasColourBitmaps(const QRawFont& font) {
  const QString name = font.familyName() + QLatin1Char('\n') + font.styleName();
  auto found = colourFonts_.constFind(name);
  if (found != colourFonts_.constEnd()) return *found;
  // CBLC locates the colour bitmaps of a CBDT font (the bitmaps themselves are far larger).
  const bool colour = !font.fontTable("CBLC").isEmpty();
  colourFonts_.insert(name, colour);
  return colour;
}
