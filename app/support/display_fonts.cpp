#include "support/display_fonts.h"

#include <QFontDatabase>

namespace DisplayFonts {
namespace {

struct Families {
  QString serif;
  bool embedded = false;
};

const Families& families() {
  static const Families loaded = [] {
    Families f;
    for (const char* file : {":/fonts/SourceSerif4-Semibold.otf", ":/fonts/SourceSerif4-Bold.otf"}) {
      const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
      if (id < 0) continue;
      const QStringList names = QFontDatabase::applicationFontFamilies(id);
      if (!names.isEmpty()) {
        f.serif = names.first();
        f.embedded = true;
      }
    }
    if (f.serif.isEmpty()) f.serif = QStringLiteral("DejaVu Serif");
    return f;
  }();
  return loaded;
}

QFont sized(QFont font, qreal size) {
  font.setPixelSize(qMax(1, qRound(size)));
  return font;
}

QFont serif(qreal size, QFont::Weight weight) {
  QFont font(families().serif);
  font.setStyleHint(QFont::Serif);
  font.setWeight(weight);
  return sized(font, size);
}

}  // namespace

qreal styleSize(TextStyle style) {
  switch (style) {
    case TextStyle::body: return 13;
    case TextStyle::callout: return 12;
    case TextStyle::caption: return 10;
    case TextStyle::caption2: return 10;
    case TextStyle::title3: return 15;
  }
  return 13;
}

QFont serifSemibold(qreal size) { return serif(size, QFont::DemiBold); }
QFont serifBold(qreal size) { return serif(size, QFont::Bold); }

QFont system(qreal size, QFont::Weight weight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setWeight(weight);
  return sized(font, size);
}
QFont system(TextStyle style, QFont::Weight weight) { return system(styleSize(style), weight); }

QFont monospaced(qreal size, QFont::Weight weight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  font.setWeight(weight);
  return sized(font, size);
}
QFont monospaced(TextStyle style, QFont::Weight weight) { return monospaced(styleSize(style), weight); }

bool serifEmbedded() { return families().embedded; }

}  // namespace DisplayFonts
