#include "gestures/gesture_roi.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "gestures/locked_rect.h"

namespace {

QRectF loadRoiFromSettings() {
  const QSettings settings;
  if (!settings.contains(GestureROI::kSettingsKey)) return GestureROI::defaultRect;
  return GestureROI::fromStored(settings.value(GestureROI::kSettingsKey).toString());
}

LockedRect& sharedRoi() {
  static LockedRect rect(loadRoiFromSettings());
  return rect;
}

std::optional<double> finiteNumber(const QString& piece) {
  const QByteArray bytes = piece.trimmed().toLatin1();
  double value = 0;
  const char* end = bytes.constData() + bytes.size();
  const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
  // "nan" and "inf" parse as numbers but would stop every gesture: they count as text.
  if (error != std::errc() || stop != end || bytes.isEmpty() || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString shortestDecimal(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

// The moved edge of a corner drag: the edge follows the translation but keeps the side between
// the two limits and inside the unit square.
double movedLowEdge(double low, double high, double translation) {
  using GestureROI::maximumSide, GestureROI::minimumSide;
  return std::min(high - minimumSide, std::max(low + translation, std::max(0.0, high - maximumSide)));
}
double movedHighEdge(double low, double high, double translation) {
  using GestureROI::maximumSide, GestureROI::minimumSide;
  return std::min(std::min(1.0, low + maximumSide), std::max(high + translation, low + minimumSide));
}

}  // namespace

namespace GestureROI {

QRectF targetRect() { return sharedRoi().get(); }

void setTargetRect(const QRectF& rect) {
  const QRectF clamped = clamp(rect);
  sharedRoi().set(clamped);
  QSettings().setValue(kSettingsKey, storedForm(clamped));
}

void reload() { sharedRoi().set(loadRoiFromSettings()); }

QRectF clamp(const QRectF& rect) {
  const QRectF r = rect.normalized();
  const double w = std::min(std::max(r.width(), minimumSide), maximumSide);
  const double h = std::min(std::max(r.height(), minimumSide), maximumSide);
  const double x = std::min(std::max(r.x(), 0.0), 1 - w);
  const double y = std::min(std::max(r.y(), 0.0), 1 - h);
  return {x, y, w, h};
}

QRectF apply(Handle handle, QSizeF translation, const QRectF& anchor) {
  const double tx = translation.width(), ty = translation.height();
  if (handle == Handle::body) {
    const double x = std::min(std::max(anchor.left() + tx, 0.0), 1 - anchor.width());
    const double y = std::min(std::max(anchor.top() + ty, 0.0), 1 - anchor.height());
    return {x, y, anchor.width(), anchor.height()};
  }
  double left = anchor.left(), right = anchor.right(), top = anchor.top(), bottom = anchor.bottom();
  const bool movesLeft = handle == Handle::topLeft || handle == Handle::bottomLeft;
  const bool movesTop = handle == Handle::topLeft || handle == Handle::topRight;
  if (movesLeft) left = movedLowEdge(anchor.left(), anchor.right(), tx);
  else right = movedHighEdge(anchor.left(), anchor.right(), tx);
  if (movesTop) top = movedLowEdge(anchor.top(), anchor.bottom(), ty);
  else bottom = movedHighEdge(anchor.top(), anchor.bottom(), ty);
  return {left, top, right - left, bottom - top};
}

QString storedForm(const QRectF& rect) {
  return QStringList{shortestDecimal(rect.x()), shortestDecimal(rect.y()), shortestDecimal(rect.width()),
                     shortestDecimal(rect.height())}
      .join(QLatin1Char(','));
}

QRectF fromStored(const QString& text) {
  QList<double> numbers;
  for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (const auto number = finiteNumber(piece)) numbers.append(*number);
  if (numbers.size() != 4) return defaultRect;
  return clamp(QRectF(numbers[0], numbers[1], numbers[2], numbers[3]));
}

bool containsDetectorPoint(const QRectF& rect, QPointF point) {
  return rect.contains(QPointF(1 - point.x(), 1 - point.y()));
}

}  // namespace GestureROI
