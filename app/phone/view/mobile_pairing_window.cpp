#include "phone/view/mobile_pairing_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "phone/mobile_server.h"

MobilePairingWindow::MobilePairingWindow(MobileServer* server, std::function<bool()> isEnabled,
                                         std::function<void(bool)> setEnabled, QWidget* parent)
    : QWidget(parent), server_(server), isEnabled_(std::move(isEnabled)), setEnabled_(std::move(setEnabled)) {
  setObjectName(QStringLiteral("mobilePairingWindow"));
  setWindowTitle(localized(QStringLiteral("Mobile Pairing Title")));
  auto* column = new QVBoxLayout(this);
  switch_ = new QCheckBox(localized(QStringLiteral("Mobile Pairing Switch")), this);
  switch_->setObjectName(QStringLiteral("mobileServerSwitch"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("mobileServerStatus"));
  status_->setTextFormat(Qt::PlainText);
  auto* warning = new QLabel(localized(QStringLiteral("Mobile Pairing Plain HTTP")), this);
  warning->setTextFormat(Qt::PlainText);
  warning->setWordWrap(true);
  copy_ = new QPushButton(localized(QStringLiteral("Mobile Pairing Copy")), this);
  copy_->setObjectName(QStringLiteral("mobilePairingCopy"));
  column->addWidget(switch_);
  column->addWidget(status_);
  column->addWidget(warning);
  column->addWidget(copy_);
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
    if (setEnabled_) setEnabled_(on);
    refresh();
  });
  connect(copy_, &QPushButton::clicked, this, &MobilePairingWindow::copyAddress);
  if (server) {
    connect(server, &MobileServer::isRunningChanged, this, &MobilePairingWindow::refresh);
    connect(server, &MobileServer::lastErrorChanged, this, &MobilePairingWindow::refresh);
  }
  refresh();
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
  const QSignalBlocker quiet(switch_);
  switch_->setChecked(isEnabled_ && isEnabled_());
  status_->setText(statusText());
  copy_->setEnabled(server_ && server_->isRunning());
}

void MobilePairingWindow::copyAddress() {
  if (!server_) return;
  const std::optional<QString> address = server_->pairingAddress();
  if (!address) return;
  // The hint keeps clipboard managers from storing the address, which holds the token.
  auto* data = new QMimeData;
  data->setText(*address);
  data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
  QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}
