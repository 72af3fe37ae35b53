#include "shell/ambrel_app.h"

#include <QGuiApplication>
#include <QPainter>
#include <cmath>

#include "shell/app_container.h"
#include "kit/debug_log.h"
#include "shell/menu_bar_extra.h"

AmbrelApp::AmbrelApp(QObject* parent)
    : QObject(parent),
      container_(std::make_unique<AppContainer>()),
      menuBarExtra_(std::make_unique<MenuBarExtra>(container_.get())) {
  container_->comeForward = [this] { activate(false); };
}

AmbrelApp::~AmbrelApp() {
  // The menu reads the container: it goes first.
  menuBarExtra_.reset();
  container_.reset();
}

void AmbrelApp::activate(bool showMenu) {
  DebugLog::event(QStringLiteral("activated"), {{QStringLiteral("show"), showMenu ? QStringLiteral("1") : QStringLiteral("0")}});
  if (showMenu || !menuBarExtra_->usesTray()) menuBarExtra_->showMenu();
}

QSize AmbrelApp::menuBarIconSize(const QSizeF& source) {
  constexpr int height = 24;
  if (source.height() <= 0) return {height, height};
  // std::lround rounds halves away from zero.
  return {static_cast<int>(std::lround(source.width() / source.height() * height)), height};
}

QImage AmbrelApp::menuBarIcon() {
  static const QImage icon = [] {
    const QImage source(QStringLiteral(":/images/MenuBarIcon.png"));
    const QSize size = menuBarIconSize(source.size());
    // Drawn at twice the logical size so it stays sharp on dense screens.
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!source.isNull()) {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRect(QPoint(0, 0), size * 2), source);
    }
    image.setDevicePixelRatio(2);
    return image;
  }();
  return icon;
}
