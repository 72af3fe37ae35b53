#include "decisions/view/row_metrics.h"

#include "kit/display_fonts.h"

namespace RowMetrics {

QFont hintFont() { return DisplayFonts::system(DisplayFonts::TextStyle::caption2, QFont::Bold); }

}  // namespace RowMetrics
