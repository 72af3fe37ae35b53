#include "cockpit/view/cockpit_window_frame.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "kit/app_screen.h"

namespace CockpitWindowFrame {

QRect centred(const QRect& available) {
  const QSize size(std::min(kContentSize.width(), std::max(kMinimumSize.width(), available.width())),
                   std::min(kContentSize.height(), std::max(kMinimumSize.height(), available.height())));
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(available.center());
  return frame;
}

bool onSomeScreen(const QRect& frame, const QList<QRect>& screens) {
  // A strip of the title bar must be reachable: at least 40 × 20 of the frame on one screen.
  return std::any_of(screens.cbegin(), screens.cend(), [&](const QRect& screen) {
    const QRect shared = screen.intersected(frame);
    return shared.width() >= 40 && shared.height() >= 20;
  });
}

std::optional<QRect> savedFrame(const QByteArray& saved) {
  // The head of QWidget::saveGeometry(): magic, version, then the frame geometry.
  QDataStream stream(saved);
  stream.setVersion(QDataStream::Qt_4_0);
  quint32 magic = 0;
  quint16 major = 0;
  quint16 minor = 0;
  QRect frame;
  stream >> magic >> major >> minor >> frame;
  if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1 || !frame.isValid()) return std::nullopt;
  return frame;
}

bool restore(QWidget& window, QSettings& settings) {
  const QByteArray saved = settings.value(QLatin1String(kSettingsKey)).toByteArray();
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->availableGeometry());
  // Qt pulls an off-screen frame onto a screen by itself; such a frame is not restored at all.
  const std::optional<QRect> frame = savedFrame(saved);
  if (frame && onSomeScreen(*frame, screens) && window.restoreGeometry(saved)) return true;
  const QScreen* screen = AppScreen::current();
  const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kContentSize);
  window.setGeometry(centred(available));
  return false;
}

void save(const QWidget& window, QSettings& settings) {
  settings.setValue(QLatin1String(kSettingsKey), window.saveGeometry());
}

}  // namespace CockpitWindowFrame
