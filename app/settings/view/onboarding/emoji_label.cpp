#include "settings/view/onboarding/emoji_label.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace {

const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

// A font that resolved to the family asked for (fontconfig substitutes a missing one silently).
bool drawsWith(const QFont& font, const QString& family, char32_t codePoint) {
  if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
  return QFontMetrics(font).inFontUcs4(codePoint);
}

}  // namespace

bool EmojiLabel::coveredByInstalledFonts(char32_t codePoint) {
  if (QFontDatabase::hasFamily(kColourEmojiFamily) && drawsWith(QFont(kColourEmojiFamily), kColourEmojiFamily, codePoint)) return true;
  const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  return QFontMetrics(general).inFontUcs4(codePoint);
}

EmojiLabel::EmojiLabel(const QString& emoji, qreal pointSize, int frameWidth, QWidget* parent)
    : QWidget(parent), emoji_(emoji), frameWidth_(frameWidth) {
  font_.setFamilies({kColourEmojiFamily, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
  font_.setPointSizeF(pointSize);
  const QList<uint> points = emoji.toUcs4();
  covered_ = !points.isEmpty() && coveredByInstalledFonts(points.first());
  setFixedWidth(frameWidth);
}

QSize EmojiLabel::sizeHint() const { return {frameWidth_, QFontMetrics(font_).height()}; }

void EmojiLabel::paintEvent(QPaintEvent*) {
  if (!covered_) return;
  QPainter painter(this);
  painter.setFont(font_);
  painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, emoji_);
}
