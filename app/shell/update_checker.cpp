#include "shell/update_checker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>

#include "kit/atomic_file_writer.h"
#include "kit/process/child_process.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "shell/update_signature.h"

namespace {

constexpr qint64 kMaxFeedBytes = 1 << 20;
constexpr qint64 kMaxPackageBytes = qint64(512) << 20;
constexpr int kTimeoutMs = 60000;

// Unpacks the package over the folder of the running program, then starts the new program.
void installBesideProgram(const QString& package, const UpdateItem& item) {
  const QString folder = QCoreApplication::applicationDirPath();
  ChildProcess::Options options;
  options.program = QStringLiteral("tar");
  options.arguments = {QStringLiteral("-xzf"), package, QStringLiteral("-C"), folder,
                       QStringLiteral("--no-same-owner")};
  options.timeout = std::chrono::minutes(2);
  const auto result = ChildProcess::run(options);
  DebugLog::event(QStringLiteral("update_install"),
                  {{QStringLiteral("version"), item.version},
                   {QStringLiteral("ok"), result.ok() ? QStringLiteral("1") : QStringLiteral("0")}});
  if (!result.ok()) return;
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
  QCoreApplication::quit();
}

}  // namespace

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent),
      currentVersion_(QStringLiteral(AMBREL_VERSION)),
      downloadFolder_(Paths::stateFile(QStringLiteral("updates"))),
      installer_(installBesideProgram) {
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void UpdateChecker::setState(State state) {
  if (state_ == state) return;
  state_ = state;
  Q_EMIT stateChanged(state);
}

void UpdateChecker::fail(const QString& error) {
  lastError_ = error;
  DebugLog::event(QStringLiteral("update_failed"), {{QStringLiteral("error"), error}});
  setState(State::failed);
  Q_EMIT checkFinished(userInitiated_);
}

void UpdateChecker::checkForUpdates(bool userInitiated) {
  if (state_ == State::checking) return;
  userInitiated_ = userInitiated;
  const std::optional<QUrl> feed = delegate_.feedURL ? delegate_.feedURL() : std::nullopt;
  if (!feed) {
    // No feed configured: no check, no traffic.
    if (userInitiated) fail(QStringLiteral("no update feed is configured"));
    return;
  }
  if (!UpdateFeed::isAllowedAddress(*feed)) return fail(QStringLiteral("the feed address is not HTTPS"));
  if (publicKey_.size() != 32) return fail(QStringLiteral("no update signing key is configured"));
  setState(State::checking);
  QNetworkRequest request(*feed);
  request.setTransferTimeout(kTimeoutMs);
  QNetworkReply* reply = network_.get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { onFeed(reply); });
}

void UpdateChecker::onFeed(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply->error() != QNetworkReply::NoError) return fail(reply->errorString());
  const QByteArray body = reply->read(kMaxFeedBytes);
  const auto item = UpdateFeed::newestAfter(UpdateFeed::parse(body), currentVersion_);
  if (!item) {
    setState(State::upToDate);
    Q_EMIT checkFinished(userInitiated_);
    return;
  }
  if (!UpdateFeed::isAllowedAddress(item->url)) return fail(QStringLiteral("the package address is not HTTPS"));
  QNetworkRequest request(item->url);
  request.setTransferTimeout(kTimeoutMs);
  QNetworkReply* package = network_.get(request);
  connect(package, &QNetworkReply::downloadProgress, package, [package](qint64 received, qint64) {
    if (received > kMaxPackageBytes) package->abort();
  });
  const UpdateItem chosen = *item;
  connect(package, &QNetworkReply::finished, this, [this, package, chosen] { onPackage(package, chosen); });
}

void UpdateChecker::onPackage(QNetworkReply* reply, const UpdateItem& item) {
  reply->deleteLater();
  if (reply->error() != QNetworkReply::NoError) return fail(reply->errorString());
  const QByteArray data = reply->readAll();
  if (!UpdateSignature::verify(data, item.signature, publicKey_))
    return fail(QStringLiteral("the package signature of version %1 does not verify").arg(item.version));
  const QString path = QDir(downloadFolder_).filePath(QStringLiteral("ambrel-%1.tar.gz").arg(item.version));
  QString error;
  if (!AtomicFileWriter::write(path, data, &error)) return fail(error);
  available_ = item;
  availablePackage_ = path;
  setState(State::available);
  Q_EMIT updateAvailable(item.version, item.notes);
  Q_EMIT checkFinished(userInitiated_);
}

void UpdateChecker::installAvailable() {
  if (!available_) return;
  QPointer<UpdateChecker> self(this);
  auto continuation = [self] {
    if (self) self->install();
  };
  if (delegate_.shouldPostponeRelaunch && delegate_.shouldPostponeRelaunch(continuation)) return;
  install();
}

void UpdateChecker::install() {
  if (!available_) return;
  const UpdateItem item = *available_;
  const QString package = availablePackage_;
  // The package is checked again right before it is used: the file may have changed on disk.
  QFile file(package);
  if (!file.open(QIODevice::ReadOnly) || !UpdateSignature::verify(file.readAll(), item.signature, publicKey_))
    return fail(QStringLiteral("the downloaded package changed on disk"));
  Q_EMIT installing(item.version);
  if (installer_) installer_(package, item);
}
