#include "kit/display_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

namespace DisplayFonts {
namespace {

struct Families {
  QString semibold;
  QString bold;
  bool embedded = false;
};

// Each face registers under the family name its file declares (a semibold cut may name a family
// of its own); DejaVu Serif stands in for a face that did not load.
QString load(const char* file) {
  const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
  const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  return names.isEmpty() ? QString() : names.first();
}

const Families& families() {
  static const Families loaded = [] {
    Families f;
    f.semibold = load(":/fonts/SourceSerif4-Semibold.otf");
    f.bold = load(":/fonts/SourceSerif4-Bold.otf");
    f.embedded = !f.semibold.isEmpty() && !f.bold.isEmpty();
    if (f.semibold.isEmpty()) f.semibold = QStringLiteral("DejaVu Serif");
    if (f.bold.isEmpty()) f.bold = QStringLiteral("DejaVu Serif");
    return f;
  }();
  return loaded;
}

QFont sized(QFont font, qreal size) {
  font.setPixelSize(qMax(1, qRound(size)));
  return font;
}

QFont serif(const QString& family, qreal size, QFont::Weight weight) {
  QFont font(family);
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

QFont serifSemibold(qreal size) { return serif(families().semibold, size, QFont::DemiBold); }
QFont serifBold(qreal size) { return serif(families().bold, size, QFont::Bold); }

QFont system(qreal size, QFont::Weight weight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setWeight(weight);
  return sized(font, size);
}
QFont system(TextStyle style, QFont::Weight weight) { return system(styleSize(style), weight); }

QFont monospaced(qreal size, QFont::Weight weight) {
  // The desktop's fixed font where it names one, else Debian's DejaVu Sans Mono.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (!QFontInfo(font).fixedPitch()) font = QFont(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setWeight(weight);
  return sized(font, size);
}
QFont tabularDigits(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
  bool even = true;
  for (char digit = '1'; digit <= '9' && even; ++digit)
    even = qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), advance);
  if (even) return font;
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setWeight(font.weight());
  if (font.pixelSize() > 0) mono.setPixelSize(font.pixelSize());
  else mono.setPointSizeF(font.pointSizeF());
  return mono;
}

QFont monospaced(TextStyle style, QFont::Weight weight) { return monospaced(styleSize(style), weight); }

bool serifEmbedded() { return families().embedded; }

}  // namespace DisplayFonts
