#include "settings/one_line.h"

namespace OneLine {

QString of(const QString& text) {
  QString line = text;
  for (QChar& c : line) {
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
      c = QLatin1Char(' ');
  }
  return line;
}

}  // namespace OneLine
