#include "decisions/view/voice_row.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"
#include "decisions/view/row_metrics.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

constexpr qreal kVoicePad = 10;
constexpr qreal kVoiceGap = 8;
constexpr qreal kWave = 18;
constexpr qreal kVoiceRadius = 8;

QFont textFont() { return DisplayFonts::system(DisplayFonts::TextStyle::callout); }
using RowMetrics::hintFont;
QString hintText() { return localized(QStringLiteral("Hold Shaka To Send Short")); }

}  // namespace

VoiceRow::VoiceRow(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  animation_.setInterval(140);
  connect(&animation_, &QTimer::timeout, this, [this] {
    litBar_ = (litBar_ + 1) % 7;
    update();
  });
}

void VoiceRow::setTranscript(const QString& transcript) {
  if (transcript == transcript_) return;
  transcript_ = transcript;
  updateGeometry();
  update();
}

QString VoiceRow::shownText() const {
  return transcript_.isEmpty() ? localized(QStringLiteral("Listening Speak")) : transcript_;
}

qreal VoiceRow::textWidth(int width) const {
  return qMax<qreal>(40, width - 2 * kVoicePad - kWave - 2 * kVoiceGap - QFontMetricsF(hintFont()).horizontalAdvance(hintText()));
}

int VoiceRow::heightForWidth(int width) const {
  const qreal text = PlainTextPainter::height(shownText(), textFont(), textWidth(width), 2);
  return qCeil(qMax(kWave, text) + 2 * kVoicePad);
}

void VoiceRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r(rect());
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::deny(), 0.55), 1));
  painter.setBrush(Theme::withOpacity(Theme::Colors::deny(), 0.16));
  painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kVoiceRadius - 0.5, kVoiceRadius - 0.5);
  Symbols::paintWaveform(painter, QRectF(kVoicePad, (r.height() - kWave) / 2, kWave, kWave), Theme::Colors::deny(),
                         litBar_);
  const qreal x = kVoicePad + kWave + kVoiceGap;
  const qreal w = textWidth(width());
  const qreal h = PlainTextPainter::height(shownText(), textFont(), w, 2);
  PlainTextPainter::draw(painter, QRectF(x, (r.height() - h) / 2, w, h), shownText(), textFont(),
                         Theme::Colors::textPrimary(), 2);
  painter.setFont(hintFont());
  painter.setPen(Theme::Colors::cancel());
  painter.drawText(QRectF(0, 0, r.width() - kVoicePad, r.height()), Qt::AlignVCenter | Qt::AlignRight, hintText());
}

void VoiceRow::showEvent(QShowEvent*) { animation_.start(); }
void VoiceRow::hideEvent(QHideEvent*) { animation_.stop(); }
