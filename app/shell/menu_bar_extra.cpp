#include "shell/menu_bar_extra.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "shell/view/menu_content_view.h"
#include "shell/ambrel_app.h"
#include "shell/app_container.h"
#include "gateways/keychain_consent.h"
#include "kit/debug_log.h"
#include "usage/usage_store.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "platform/x11/view/tray_icon_window.h"
#include "shell/tray_icon_watch.h"

namespace {

constexpr int kEdgeInset = 8;
constexpr qreal kBadgeSize = 6;
// The popup closes on the press of the click that the icon reports on release.
constexpr qint64 kReopenGuardMs = 400;

QString pointText(const QPoint& point) { return QStringLiteral("%1,%2").arg(point.x()).arg(point.y()); }

// Where the menu appears, for scripts and support: the window and its switches' centres.
void logShown(QWidget* window, const MenuContentView* content) {
  DebugLog::Fields fields{{QStringLiteral("window"), QStringLiteral("%1,%2,%3,%4")
                                                         .arg(window->x())
                                                         .arg(window->y())
                                                         .arg(window->width())
                                                         .arg(window->height())}};
  fields.append({QStringLiteral("pending"), content->pendingLabel()->text()});
  const auto centres = content->controlCentres();
  for (auto it = centres.cbegin(); it != centres.cend(); ++it)
    fields.append({it.key(), pointText(window->mapToGlobal(it.value()))});
  DebugLog::event(QStringLiteral("menu_shown"), fields);
}

void logSummaryChanges(MenuContentView* content) {
  QObject::connect(content, &MenuContentView::pendingSummaryChanged, content, [](const QString& text) {
    DebugLog::event(QStringLiteral("menu_pending_summary"), {{QStringLiteral("text"), text}});
  });
}

}  // namespace

MenuBarExtra::MenuBarExtra(AppContainer* container, QObject* parent) : QObject(parent), container_(container) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(this);
    tray_->setToolTip(QStringLiteral("Ambrel"));
    updateIcon();
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) toggleMenu();
    });
    connect(&container_->fleetWaiting(), &FleetWaitingCount::countChanged, this, &MenuBarExtra::updateIcon);
    tray_->show();
    DebugLog::event(QStringLiteral("tray_shown"),
                    {{QStringLiteral("kind"), TrayIconWindow::find() ? QStringLiteral("xembed")
                                                                     : QStringLiteral("status-notifier")}});
    new TrayIconWatch(tray_, this);
  } else {
    DebugLog::event(QStringLiteral("tray_unavailable"), {{QStringLiteral("platform"), QGuiApplication::platformName()}});
    showFallbackWindow();
  }
}

MenuBarExtra::~MenuBarExtra() {
  delete panel_.data();
  delete fallback_.data();
}

QImage MenuBarExtra::labelImage(const QImage& icon, int waitingCount) {
  QImage image = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (waitingCount < 1 || image.isNull()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::Colors::cancel());
  const qreal width = image.width() / image.devicePixelRatio();
  painter.drawEllipse(QRectF(width - kBadgeSize, 0, kBadgeSize, kBadgeSize));
  return image;
}

QPoint MenuBarExtra::anchoredOrigin(const QRect& icon, const QSize& panel, const QRect& available) {
  const bool below = icon.center().y() < available.center().y();
  // QRect::center() rounds half a pixel down; the icon's true centre is left + width / 2.
  int x = icon.left() + icon.width() / 2 - panel.width() / 2;
  int y = below ? icon.bottom() + 1 + kEdgeInset / 2 : icon.top() - panel.height() - kEdgeInset / 2;
  const int maxX = available.right() + 1 - kEdgeInset - panel.width();
  const int maxY = available.bottom() + 1 - kEdgeInset - panel.height();
  x = std::max(available.left() + kEdgeInset, std::min(x, maxX));
  y = std::max(available.top() + kEdgeInset, std::min(y, maxY));
  return {x, y};
}

void MenuBarExtra::updateIcon() {
  if (!tray_) return;
  const int waiting = container_ ? container_->fleetWaiting().count() : 0;
  tray_->setIcon(QIcon(QPixmap::fromImage(labelImage(AmbrelApp::menuBarIcon(), waiting))));
}

void MenuBarExtra::ensurePanel() {
  if (panel_) return;
  auto* panel = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
  panel->setObjectName(QStringLiteral("menuPanel"));
  panel->setWindowTitle(QStringLiteral("Ambrel Menu"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = new MenuContentView(container_, [panel] { panel->hide(); }, panel);
  logSummaryChanges(content_);
  layout->addWidget(content_);
  panel->installEventFilter(this);
  panel_ = panel;
}

bool MenuBarExtra::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::Hide) {
    sinceHidden_.start();
    DebugLog::event(QStringLiteral("menu_hidden"));
  }
  return QObject::eventFilter(watched, event);
}

void MenuBarExtra::toggleMenu() {
  if (panel_ && panel_->isVisible()) {
    panel_->hide();
    return;
  }
  if (sinceHidden_.isValid() && sinceHidden_.elapsed() < kReopenGuardMs) return;
  showMenu();
}

void MenuBarExtra::showMenu() {
  if (!tray_) {
    showFallbackWindow();
    return;
  }
  if (askingLogin_) return;
  askLoginFirst();
  ensurePanel();
  panel_->adjustSize();
  QRect icon = tray_->geometry();
  if (!icon.isValid()) icon = QRect(QCursor::pos(), QSize(1, 1));
  QScreen* screen = QGuiApplication::screenAt(icon.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  panel_->move(anchoredOrigin(icon, panel_->sizeHint(), available));
  panel_->show();
  panel_->raise();
  logShown(panel_, content_);
}

void MenuBarExtra::askLoginFirst() {
  // Showing the menu reads usage, which on a first run asks whether the agent's login may be
  // read. Asked from there, the question opens over the menu and closes it: it is asked first,
  // and the menu opens when it is answered.
  UsageStore* usage = container_ ? container_->usage() : nullptr;
  if (!usage || !usage->claudeEnabled() || KeychainConsent::storedDecision()) return;
  askingLogin_ = true;
  KeychainConsent::ensureGranted();
  askingLogin_ = false;
}

void MenuBarExtra::showFallbackWindow() {
  if (!fallback_) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("menuWindow"));
    window->setWindowTitle(QStringLiteral("Ambrel"));
    window->setWindowIcon(QIcon(QPixmap::fromImage(AmbrelApp::menuBarIcon())));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = new MenuContentView(container_, [window] { window->showMinimized(); }, window);
    logSummaryChanges(content_);
    layout->addWidget(content_);
    fallback_ = window;
  }
  fallback_->show();
  fallback_->raise();
  fallback_->activateWindow();
  logShown(fallback_, content_);
}
