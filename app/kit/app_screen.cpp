#include "kit/app_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "kit/text/anchor_text.h"
#include "kit/desktop_coordinates.h"
#include "kit/settings_values.h"

namespace AppScreen {

std::uint32_t displayID(const QScreen* screen) {
  if (!screen) return 0;
  // FNV-1a over the UTF-8 name: the same connector gives the same number in every run.
  std::uint32_t hash = 2166136261u;
  for (const char byte : screen->name().toUtf8()) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 16777619u;
  }
  return hash == 0 ? 1 : hash;
}

QScreen* preferredScreen() {
  QSettings settings;
  const std::int64_t wanted = SettingsValues::readInt(settings, kDisplayKey, 0);
  if (wanted <= 0 || wanted > std::int64_t{0xFFFFFFFF}) return nullptr;
  for (QScreen* screen : QGuiApplication::screens())
    if (displayID(screen) == static_cast<std::uint32_t>(wanted)) return screen;
  return nullptr;
}

std::optional<QPointF> parseAnchor(const QString& text) { return AnchorText::parse(text); }

std::optional<QPointF> promptAnchor() {
  QSettings settings;
  if (!settings.contains(kPromptAnchorKey)) return std::nullopt;
  return parseAnchor(SettingsValues::readString(settings, kPromptAnchorKey));
}

QScreen* screenContaining(const QPointF& qtPoint) {
  for (QScreen* screen : QGuiApplication::screens())
    if (QRectF(screen->geometry()).contains(qtPoint)) return screen;
  return nullptr;
}

QScreen* current() {
  if (QScreen* chosen = preferredScreen()) return chosen;
  if (const auto anchor = promptAnchor())
    if (QScreen* holding = screenContaining(DesktopCoordinates::toQt(*anchor))) return holding;
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (!screens.isEmpty()) return screens.first();
  return QGuiApplication::primaryScreen();
}

QList<ScreenFrames> allFrames(std::optional<qsizetype>* overlayIndex) {
  QList<ScreenFrames> list;
  QScreen* overlay = current();
  *overlayIndex = std::nullopt;
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (qsizetype i = 0; i < screens.size(); ++i) {
    list.append({QRectF(screens[i]->geometry()), QRectF(screens[i]->availableGeometry())});
    if (screens[i] == overlay) *overlayIndex = i;
  }
  return list;
}

const ScreenFrames* overlayFrames(const QList<ScreenFrames>& screens, std::optional<qsizetype> overlayIndex) {
  return overlayIndex && *overlayIndex >= 0 && *overlayIndex < screens.size() ? &screens[*overlayIndex] : nullptr;
}

const ScreenFrames* framesHolding(const QPointF& qtPoint, const QList<ScreenFrames>& screens,
                                  const ScreenFrames* fallback) {
  for (const ScreenFrames& s : screens)
    if (s.frame.contains(qtPoint)) return &s;
  return fallback;
}

QString label(const QScreen* screen) {
  if (!screen) return {};
  const QRect g = screen->geometry();
  return screen->name() + QStringLiteral(" \u2014 ") + QString::number(g.width()) +
         QStringLiteral("\u00D7") + QString::number(g.height());
}

}  // namespace AppScreen
