#include "kit/widgets/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "kit/settings_values.h"

namespace SecretClipboard {

std::chrono::seconds clearDelay() {
  const std::int64_t seconds = SettingsValues::readInt(QSettings(), kClearSecondsKey, kDefaultClearDelay.count());
  return seconds >= 1 ? std::chrono::seconds(seconds) : kDefaultClearDelay;
}

void copy(const QString& secret) {
  auto* data = new QMimeData;
  data->setText(secret);
  data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(data, QClipboard::Clipboard);
  // The clipboard owns the data and drops it when anything else is copied (here or, on X, once
  // another client takes the selection): still there, it is still this copy.
  const QPointer<QMimeData> placed(data);
  QTimer::singleShot(clearDelay(), clipboard, [placed] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (placed && clipboard->mimeData(QClipboard::Clipboard) == placed.data()) clipboard->clear(QClipboard::Clipboard);
  });
}

}  // namespace SecretClipboard
