#include "scm/diff/view/diff_line_row.h"

#include "kit/display_fonts.h"
#include "kit/theme.h"

DiffRow DiffRow::ofLine(const DiffLine& line, DiffRowRole role) {
  return DiffRow{role, std::uint8_t(line.kind), line.text};
}

DiffRow DiffRow::ofColumnLine(const QString& text, ThreeWayLineHighlight highlight) {
  return DiffRow{DiffRowRole::columnLine, std::uint8_t(highlight), text};
}

DiffRow DiffRow::of(DiffRowRole role, const QString& text) { return DiffRow{role, 0, text}; }

namespace DiffLineRow {

namespace {

Look lineLook(DiffLine::Kind kind, qreal fill, bool headerFill) {
  using namespace Theme::Colors;
  switch (kind) {
    case DiffLine::Kind::header: return {textSecondary(), headerFill ? QColor(rowFill()) : QColor(Qt::transparent), lineFont()};
    case DiffLine::Kind::add: return {allow(), Theme::withOpacity(allow(), fill), lineFont()};
    case DiffLine::Kind::remove: return {deny(), Theme::withOpacity(deny(), fill), lineFont()};
    case DiffLine::Kind::context: break;
  }
  return {textPrimary(), Qt::transparent, lineFont()};
}

Look columnLook(ThreeWayLineHighlight highlight) {
  using namespace Theme::Colors;
  switch (highlight) {
    case ThreeWayLineHighlight::modified: return {deny(), Theme::withOpacity(deny(), 0.12), lineFont()};
    case ThreeWayLineHighlight::oursChange: return {allow(), Theme::withOpacity(allow(), 0.12), lineFont()};
    case ThreeWayLineHighlight::theirsChange: return {always(), Theme::withOpacity(always(), 0.12), lineFont()};
    case ThreeWayLineHighlight::conflict: return {cancel(), Theme::withOpacity(cancel(), 0.14), lineFont()};
    case ThreeWayLineHighlight::context: break;
  }
  return {textPrimary(), Qt::transparent, lineFont()};
}

}  // namespace

QFont lineFont() { return DisplayFonts::monospaced(10.5); }

Look look(const DiffRow& row) {
  using namespace Theme::Colors;
  switch (row.role) {
    case DiffRowRole::line: return lineLook(DiffLine::Kind(row.tone), 0.12, true);
    case DiffRowRole::sessionLine: return lineLook(DiffLine::Kind(row.tone), 0.08, false);
    case DiffRowRole::columnLine: return columnLook(ThreeWayLineHighlight(row.tone));
    case DiffRowRole::sectionLink: return {textSecondary(), Qt::transparent, DisplayFonts::system(11, QFont::DemiBold), 8, 4, false};
    case DiffRowRole::sectionTitle: return {textSecondary(), Qt::transparent, DisplayFonts::system(11, QFont::DemiBold), 12, 4, false};
    case DiffRowRole::note: return {textTertiary(), Qt::transparent, DisplayFonts::system(10), 0, 0, false};
    case DiffRowRole::emptyColumn: return {textTertiary(), Qt::transparent, lineFont(), 2, 2, false};
    case DiffRowRole::divider: return {hairline(), Qt::transparent, DisplayFonts::system(10), 4, 4, false};
  }
  return {textPrimary(), Qt::transparent, lineFont()};
}

}  // namespace DiffLineRow
