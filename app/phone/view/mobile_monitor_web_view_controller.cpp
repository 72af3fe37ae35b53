#include "phone/view/mobile_monitor_web_view_controller.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "kit/debug_log.h"
#include "kit/url_opener.h"
#include "phone/mobile_monitor_geometry.h"
#include "phone/view/mobile_monitor_content.h"
#include "phone/view/mobile_monitor_grip.h"
#include "phone/view/mobile_monitor_panel.h"
#include "phone/view/mobile_monitor_web_engine.h"

MobileMonitorWebViewController::Parts MobileMonitorWebViewController::defaultParts() {
  Parts parts;
  parts.makeContent = [] { return MobileMonitorWebEngine::make([](const QUrl& url) { UrlOpener::open(url); }); };
  parts.availableGeometry = [](const QWidget* window) -> std::optional<QRectF> {
    QScreen* screen = window && window->isVisible() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return QRectF(screen->availableGeometry());
  };
  parts.openInBrowser = [](const QUrl& url) { UrlOpener::open(url); };
  return parts;
}

MobileMonitorWebViewController::MobileMonitorWebViewController(Parts parts, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      size_(MobileMonitorGeometry::kDefaultWidth, MobileMonitorGeometry::kDefaultHeight) {
  release_.setSingleShot(true);
  release_.setInterval(parts_.releaseAfter);
  connect(&release_, &QTimer::timeout, this, &MobileMonitorWebViewController::releasePanel);
}

MobileMonitorWebViewController::~MobileMonitorWebViewController() {
  // The panel owns the content's view: it goes first, the content's handle after it.
  if (!panel_) return;
  panel_->removeEventFilter(this);
  delete panel_;
}

MobileMonitorPanel* MobileMonitorWebViewController::panel() const { return panel_; }

void MobileMonitorWebViewController::show(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  // Only the phone server's own page: an http address with a host, never a file or a script.
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
    DebugLog::event(QStringLiteral("mobile_monitor_refused"));
    return;
  }
  if (!panel_) makePanel();
  if (!panel_) {
    ++opened_;
    DebugLog::event(QStringLiteral("mobile_monitor_opened"), {{QStringLiteral("browser"), QStringLiteral("default")}});
    if (parts_.openInBrowser) parts_.openInBrowser(url);
    return;
  }
  DebugLog::event(QStringLiteral("mobile_monitor_opened"), {{QStringLiteral("browser"), QStringLiteral("embedded")}});
  release_.stop();
  content_->setFrozen(false);
  content_->load(url);
  if (!placedByUser_) applyFrame(MobileMonitorGeometry::centred(size_, usableArea()));
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
}

void MobileMonitorWebViewController::makePanel() {
  content_ = parts_.makeContent ? parts_.makeContent() : nullptr;
  if (!content_) return;
  panel_ = new MobileMonitorPanel(content_->widget());
  panel_->onClose = [this] { panel_->hide(); };
  MobileMonitorGrip* grip = panel_->grip();
  grip->onBegin = [this](const QPointF& pointer) { beginResize(pointer); };
  grip->onDrag = [this](const QPointF& pointer) { dragResize(pointer); };
  grip->onEnd = [this] { endResize(); };
  grip->onReset = [this] { resetSize(); };
  panel_->installEventFilter(this);
  // A panel made again after a release stands where the user had put the last one.
  if (placedByUser_) applyFrame(QRectF(lastSetFrame_));
}

void MobileMonitorWebViewController::releasePanel() {
  if (!panel_ || panel_->isVisible()) return;
  panel_->removeEventFilter(this);
  // The panel owns the content's view: it goes first, the content's handle after it.
  delete panel_;
  panel_ = nullptr;
  content_.reset();
  DebugLog::event(QStringLiteral("mobile_monitor_released"));
}

QRectF MobileMonitorWebViewController::usableArea() const {
  return MobileMonitorGeometry::usableArea(parts_.availableGeometry ? parts_.availableGeometry(panel_)
                                                                     : std::nullopt);
}

void MobileMonitorWebViewController::applyFrame(const QRectF& frame) {
  const QRect rounded(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
  lastSetFrame_ = rounded;
  panel_->setGeometry(rounded);
  size_ = frame.size();
}

void MobileMonitorWebViewController::beginResize(const QPointF& pointer) {
  if (!panel_) return;
  resizing_ = true;
  anchor_ = ResizeAnchor{pointer, QRectF(panel_->geometry())};
}

void MobileMonitorWebViewController::dragResize(const QPointF& pointer) {
  if (!panel_ || !anchor_) return;
  applyFrame(MobileMonitorGeometry::resized(anchor_->frame, anchor_->pointer, pointer, usableArea()));
  placedByUser_ = true;
}

void MobileMonitorWebViewController::endResize() {
  resizing_ = false;
  anchor_.reset();
}

void MobileMonitorWebViewController::resetSize() {
  if (!panel_) return;
  applyFrame(MobileMonitorGeometry::reset(QRectF(panel_->geometry()), usableArea()));
  placedByUser_ = true;
  endResize();
}

bool MobileMonitorWebViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_) {
    if (event->type() == QEvent::Move) panelMoved();
    // A hidden panel's page runs nothing until it shows again.
    if (event->type() == QEvent::Hide && content_) {
      content_->setFrozen(true);
      release_.start();
    }
  }
  return QObject::eventFilter(watched, event);
}

void MobileMonitorWebViewController::panelMoved() {
  if (resizing_ || !panel_->isVisible() || panel_->geometry().topLeft() == lastSetFrame_.topLeft()) return;
  placedByUser_ = true;
  size_ = QSizeF(panel_->size());
  lastSetFrame_ = panel_->geometry();
}
