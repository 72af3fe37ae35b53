#include "support/status_item.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "support/debug_log.h"
#include "support/localization_manager.h"

namespace {

QIcon appIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0xC8, 0x7A, 0x1E));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRectF(6, 6, 52, 52));
  painter.setPen(QPen(Qt::white, 6));
  painter.drawLine(QPointF(22, 44), QPointF(32, 18));
  painter.drawLine(QPointF(32, 18), QPointF(42, 44));
  return QIcon(pixmap);
}

}  // namespace

StatusItem::StatusItem(QObject* parent) : QObject(parent), menu_(std::make_unique<QMenu>()) {
  buildMenu();
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(appIcon(), this);
    tray_->setToolTip(QStringLiteral("Ambrel"));
    tray_->setContextMenu(menu_.get());
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });
    tray_->show();
  } else {
    DebugLog::event(QStringLiteral("tray_unavailable"),
                    {{QStringLiteral("platform"), QGuiApplication::platformName()}});
    showFallbackWindow();
  }
}

StatusItem::~StatusItem() {
  if (fallback_) delete fallback_.data();
}

void StatusItem::buildMenu() {
  QAction* quit = menu_->addAction(localized(QStringLiteral("Quit")));
  quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
  connect(quit, &QAction::triggered, this, &StatusItem::quitRequested);
}

void StatusItem::showFallbackWindow() {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setWindowTitle(QStringLiteral("Ambrel"));
  window->setWindowIcon(appIcon());
  auto* layout = new QVBoxLayout(window);
  auto* label = new QLabel(localized(QStringLiteral("Tray Unavailable Notice"),
                                     QStringLiteral("No system tray was found; Ambrel's menu is here.")),
                           window);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  auto* menuButton = new QPushButton(localized(QStringLiteral("Menu")), window);
  menuButton->setMenu(menu_.get());
  layout->addWidget(menuButton);
  auto* quitButton = new QPushButton(localized(QStringLiteral("Quit")), window);
  connect(quitButton, &QPushButton::clicked, this, &StatusItem::quitRequested);
  layout->addWidget(quitButton);
  fallback_ = window;
  window->show();
}
