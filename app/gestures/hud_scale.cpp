#include "gestures/hud_scale.h"

#include <QSettings>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

double snappedScale(double value, double upper) {
  double result = std::clamp(value, HUDScale::minimum, upper);
  if (upper >= 1 && std::abs(result - 1) < 0.03) result = 1.0;
  return result;
}

}  // namespace

HUDScale& HUDScale::shared() {
  static auto* scale = new HUDScale;
  return *scale;
}

HUDScale::HUDScale(QObject* parent) : QObject(parent) {
  value_ = fromStored(QSettings().value(kSettingsKey).toString());
}

double HUDScale::fromStored(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  double parsed = 0;
  const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), parsed);
  // Not a number, or not wholly one ("nan", "inf" and text included), reads as 1.0: a NaN would
  // survive the clamp and reach every length of the HUD.
  if (bytes.isEmpty() || error != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(parsed))
    return 1.0;
  return snappedScale(parsed, maximum);
}

double HUDScale::set(double requested, double upperBound) {
  const double upper = std::isfinite(upperBound) ? std::clamp(upperBound, minimum, maximum) : maximum;
  const double result = std::isfinite(requested) ? snappedScale(requested, upper) : value_;
  if (result != value_) {
    value_ = result;
    Q_EMIT valueChanged(value_);
  }
  return value_;
}

void HUDScale::save() const {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value_);
  if (error != std::errc()) return;
  QSettings().setValue(kSettingsKey, QString::fromLatin1(buffer, static_cast<int>(end - buffer)));
}

void HUDScale::setGripVisible(bool visible) {
  if (visible == gripVisible_) return;
  gripVisible_ = visible;
  Q_EMIT gripVisibleChanged(visible);
}
