#include "phone/view/mobile_pairing_window.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/secret_clipboard.h"
#include "phone/local_network_address.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_server.h"
#include "phone/qr_code.h"
#include "kit/widgets/keyboard/window_keys.h"

namespace {

QLabel* pairingText(const QString& key, const QColor& colour, qreal points, QWidget* parent) {
  auto* label = new QLabel(localized(key), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPointSizeF(points);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
  return label;
}

QPushButton* pairingButton(const QString& key, const QColor& colour, QWidget* parent) {
  auto* button = new QPushButton(localized(key), parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }"
                                       "QPushButton:disabled { color: %2; }")
                            .arg(colour.name(QColor::HexArgb), Theme::withOpacity(colour, 0.4).name(QColor::HexArgb)));
  return button;
}

}  // namespace

MobilePairingWindow::MobilePairingWindow(MobileServer* server, std::function<bool()> isEnabled,
                                         std::function<void(bool)> setEnabled,
                                         std::function<void(const QString&)> openMonitor, QWidget* parent)
    : QWidget(parent),
      server_(server),
      isEnabled_(std::move(isEnabled)),
      setEnabled_(std::move(setEnabled)),
      openMonitorAt_(std::move(openMonitor)) {
  setObjectName(QStringLiteral("mobilePairingWindow"));
  setWindowTitle(localized(QStringLiteral("Mobile Pairing Title")));
  copiedReset_.setSingleShot(true);
  copiedReset_.setInterval(kCopiedMs);
  connect(&copiedReset_, &QTimer::timeout, this,
          [this] { copy_->setText(localized(QStringLiteral("Mobile Pairing Copy Url"))); });
  build();
  WindowKeys::closeOnEscape(this);
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) openWhenRunning_ = false;
    if (setEnabled_) setEnabled_(on);
    refresh();
  });
  if (server) {
    connect(server, &MobileServer::isRunningChanged, this, &MobilePairingWindow::showState);
    connect(server, &MobileServer::lastErrorChanged, this, &MobilePairingWindow::showState);
    connect(server, &MobileServer::isRunningChanged, this, &MobilePairingWindow::openIfRunning);
    connect(server, &MobileServer::lastErrorChanged, this, &MobilePairingWindow::openIfRunning);
    connect(server, &MobileServer::currentIPChanged, this, &MobilePairingWindow::showState);
  }
  refresh();
}

void MobilePairingWindow::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  setStyleSheet(QStringLiteral("#mobilePairingWindow { background: %1; }").arg(Theme::Colors::background().name()));
  column->addWidget(makeHeader());
  switch_ = new QCheckBox(localized(QStringLiteral("Show Mobile Server")), this);
  switch_->setObjectName(QStringLiteral("mobileServerSwitch"));
  switch_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::Colors::textPrimary().name()));
  column->addWidget(switch_);
  column->addWidget(pairingText(QStringLiteral("Mobile Pairing Explainer"), Theme::Colors::textTertiary(), 10.5, this));
  column->addWidget(pairingText(QStringLiteral("Mobile Pairing Http Warning"), QColor(0xff, 0x95, 0x00), 10, this));
  code_ = pairingText(QStringLiteral("Mobile Pairing No Network"), Theme::Colors::textTertiary(), 11, this);
  code_->setObjectName(QStringLiteral("mobilePairingCode"));
  code_->setFixedSize(kCodeSide, kCodeSide);
  code_->setAlignment(Qt::AlignCenter);
  code_->setGraphicsEffect(new QGraphicsOpacityEffect(code_));
  column->addWidget(code_, 0, Qt::AlignHCenter);
  offCaption_ = pairingText(QStringLiteral("Mobile Pairing Off Caption"), QColor(0xff, 0x95, 0x00), 10.5, this);
  offCaption_->setAlignment(Qt::AlignHCenter);
  column->addWidget(offCaption_);
  status_ = pairingText(QString(), Theme::Colors::textSecondary(), 10, this);
  status_->setObjectName(QStringLiteral("mobileServerStatus"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setAlignment(Qt::AlignHCenter);
  column->addWidget(status_);
  diagnostic_ = pairingText(QString(), Theme::Colors::textTertiary(), 9, this);
  diagnostic_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(diagnostic_);
  column->addWidget(makeActions());
  column->addWidget(makeFooter());
  setFixedWidth(kWidth);
}

QWidget* MobilePairingWindow::makeHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  QLabel* title = pairingText(QStringLiteral("Mobile Pairing Title"), Theme::Colors::textPrimary(), 13, header);
  QFont bold = title->font();
  bold.setWeight(QFont::DemiBold);
  title->setFont(bold);
  row->addWidget(title);
  row->addStretch(1);
  dot_ = new QLabel(header);
  dot_->setFixedSize(7, 7);
  badge_ = pairingText(QString(), Theme::Colors::textSecondary(), 10.5, header);
  badge_->setWordWrap(false);
  row->addWidget(dot_);
  row->addWidget(badge_);
  return header;
}

QWidget* MobilePairingWindow::makeActions() {
  actions_ = new QWidget(this);
  auto* row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  openMonitor_ = pairingButton(QStringLiteral("Mobile Pairing Open Monitor"), Theme::Colors::accent(), actions_);
  openMonitor_->setObjectName(QStringLiteral("mobilePairingOpenMonitor"));
  copy_ = pairingButton(QStringLiteral("Mobile Pairing Copy Url"), Theme::Colors::textSecondary(), actions_);
  copy_->setObjectName(QStringLiteral("mobilePairingCopy"));
  row->addWidget(openMonitor_);
  row->addWidget(copy_);
  row->addStretch(1);
  connect(openMonitor_, &QPushButton::clicked, this, &MobilePairingWindow::openMonitor);
  connect(copy_, &QPushButton::clicked, this, &MobilePairingWindow::copyAddress);
  return actions_;
}

QWidget* MobilePairingWindow::makeFooter() {
  auto* footer = new QWidget(this);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  regenerate_ = pairingButton(QStringLiteral("Mobile Pairing Regenerate"), Theme::Colors::accent(), footer);
  regenerate_->setObjectName(QStringLiteral("mobilePairingRegenerate"));
  QPushButton* close = pairingButton(QStringLiteral("Megaphone Close"), Theme::Colors::textTertiary(), footer);
  row->addWidget(regenerate_);
  row->addStretch(1);
  row->addWidget(close);
  connect(regenerate_, &QPushButton::clicked, this, &MobilePairingWindow::regenerate);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  return footer;
}

QString MobilePairingWindow::statusText() const {
  if (!server_) return QString();
  if (server_->isRunning() && server_->currentIP())
    return localizedFormat(QStringLiteral("Mobile Pairing Running"),
                           {*server_->currentIP() + QLatin1Char(':') + QString::number(server_->port())});
  if (server_->lastError()) return *server_->lastError();
  return localized(QStringLiteral("Mobile Pairing Stopped"));
}

void MobilePairingWindow::refresh() {
  address_ = server_ ? server_->pairingAddress().value_or(QString()) : QString();
  drawCode();
  showState();
}

void MobilePairingWindow::drawCode() {
  const std::optional<QImage> picture =
      address_.isEmpty() ? std::nullopt : QrCode::image(address_, kCodeSide, devicePixelRatioF());
  if (picture) {
    code_->setPixmap(QPixmap::fromImage(*picture));
  } else {
    code_->setPixmap(QPixmap());
    code_->setText(localized(QStringLiteral("Mobile Pairing No Network")));
  }
}

void MobilePairingWindow::showState() {
  const bool running = server_ && server_->isRunning();
  const QSignalBlocker quiet(switch_);
  switch_->setChecked(isEnabled_ && isEnabled_());
  const QColor lamp = running ? QColor(0x28, 0xcd, 0x41) : QColor(0xff, 0x3b, 0x30);
  dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(lamp.name()));
  badge_->setText(localized(running ? QStringLiteral("Mobile Pairing Status On") : QStringLiteral("Mobile Pairing Status Off")));
  static_cast<QGraphicsOpacityEffect*>(code_->graphicsEffect())->setOpacity(running ? 1.0 : 0.35);
  offCaption_->setVisible(!running);
  const bool failed = server_ && server_->lastError() && !running;
  status_->setText(statusText());
  status_->setStyleSheet(
      QStringLiteral("color: %1;").arg((failed ? Theme::Colors::deny() : Theme::Colors::textSecondary()).name()));
  const QStringList considered = running ? LocalNetworkAddress::diagnostico(LocalNetworkAddress::candidatas()) : QStringList();
  diagnostic_->setText(considered.join(QStringLiteral("   ")));
  diagnostic_->setVisible(considered.size() >= 2);
  actions_->setEnabled(!address_.isEmpty());
  // Off, the button says that it switches the server on: the page is the server's own.
  openMonitor_->setText(localized(running ? QStringLiteral("Mobile Pairing Open Monitor")
                                          : QStringLiteral("Mobile Pairing Switch On And Open Monitor")));
  openMonitor_->setToolTip(running ? QString() : localized(QStringLiteral("Mobile Pairing Open Monitor Off Help")));
  QTimer::singleShot(0, this, &MobilePairingWindow::logState);
}

void MobilePairingWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QTimer::singleShot(0, this, &MobilePairingWindow::logState);
}

// The window manager places the window after it is shown: where the controls are then.
void MobilePairingWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  QTimer::singleShot(0, this, &MobilePairingWindow::logState);
}

// The status line and the screen centres of the switch and the actions; the code's screen rect.
// The address is never logged: it holds the token.
void MobilePairingWindow::logState() const {
  if (!isVisible()) return;
  const auto centre = [](const QWidget* w) {
    const QPoint at = w->mapToGlobal(w->rect().center());
    return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
  };
  const QPoint codeAt = code_->mapToGlobal(QPoint(0, 0));
  // A click on the switch's empty right part does nothing: its indicator is what a person clicks.
  QStyleOptionButton option;
  option.initFrom(switch_);
  const QPoint indicator =
      switch_->mapToGlobal(switch_->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, switch_).center());
  DebugLog::event(QStringLiteral("mobile_pairing_state"),
                  {{QStringLiteral("running"), server_ && server_->isRunning() ? QStringLiteral("1") : QStringLiteral("0")},
                   {QStringLiteral("status"), statusText()},
                   {QStringLiteral("switch"), QStringLiteral("%1,%2").arg(indicator.x()).arg(indicator.y())},
                   {QStringLiteral("openMonitor"), centre(openMonitor_)},
                   {QStringLiteral("copy"), centre(copy_)},
                   {QStringLiteral("regenerate"), centre(regenerate_)},
                   {QStringLiteral("code"), QStringLiteral("%1,%2,%3,%4").arg(codeAt.x()).arg(codeAt.y()).arg(code_->width()).arg(code_->height())}});
}

// The monitor is the server's own page: with the server off the button switches it on first, and
// the monitor opens once the server runs (never, when it fails to start: its error shows instead).
void MobilePairingWindow::openMonitor() {
  if (address_.isEmpty() || !openMonitorAt_) return;
  if (server_ && server_->isRunning()) {
    openMonitorAt_(address_);
    return;
  }
  openWhenRunning_ = true;
  switch_->setChecked(true);
  openIfRunning();
}

void MobilePairingWindow::openIfRunning() {
  if (!openWhenRunning_ || !server_) return;
  if (server_->isRunning()) {
    openWhenRunning_ = false;
    // The running server's address: the port it bound may differ from the one shown while off.
    const QString address = server_->pairingAddress().value_or(QString());
    if (!address.isEmpty() && openMonitorAt_) openMonitorAt_(address);
  } else if (server_->lastError() || !(isEnabled_ && isEnabled_())) {
    openWhenRunning_ = false;
  }
}

void MobilePairingWindow::copyAddress() {
  if (address_.isEmpty()) return;
  // The address holds the token: it goes on the clipboard as a secret.
  SecretClipboard::copy(address_);
  copy_->setText(localized(QStringLiteral("Mobile Pairing Copied")));
  // A second copy within the interval does not extend it: the label returns after the first.
  if (!copiedReset_.isActive()) copiedReset_.start();
}

void MobilePairingWindow::regenerate() {
  if (server_) server_->token().regenerate();
  refresh();
}
