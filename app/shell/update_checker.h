// The update client: reads the feed, picks a newer version, downloads its package and verifies
// the package's signature before anything is offered. Installing asks the feed delegate first,
// which may hold the install (agents at work) and run the continuation later.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "shell/update_feed.h"

class QNetworkReply;

// What the checker asks its owner; the owner is held weakly by whoever sets these.
struct FeedDelegate {
  std::function<std::optional<QUrl>()> feedURL;
  // Given the continuation that installs and relaunches: true when the owner holds it.
  std::function<bool(std::function<void()>)> shouldPostponeRelaunch;
};

class UpdateChecker : public QObject {
  Q_OBJECT
 public:
  enum class State { idle, checking, upToDate, available, failed };
  Q_ENUM(State)

  explicit UpdateChecker(QObject* parent = nullptr);

  void setDelegate(FeedDelegate delegate) { delegate_ = std::move(delegate); }
  void setCurrentVersion(const QString& version) { currentVersion_ = version; }
  QString currentVersion() const { return currentVersion_; }
  void setPublicKey(const QByteArray& rawKey) { publicKey_ = rawKey; }
  // Where verified packages are kept (~/.ambrel/updates by default).
  void setDownloadFolder(const QString& folder) { downloadFolder_ = folder; }
  // Installs a verified package; the default unpacks it beside the running program and relaunches.
  void setInstaller(std::function<void(const QString& package, const UpdateItem& item)> installer) {
    installer_ = std::move(installer);
  }

  State state() const { return state_; }
  QString lastError() const { return lastError_; }
  std::optional<UpdateItem> available() const { return available_; }

  // Checks now; `userInitiated` reports "no feed" and "up to date" instead of staying silent.
  void checkForUpdates(bool userInitiated);
  // The user accepted the available update: the delegate decides whether it is held.
  void installAvailable();

 Q_SIGNALS:
  void stateChanged(UpdateChecker::State state);
  void updateAvailable(const QString& version, const QString& notes);
  void checkFinished(bool userInitiated);
  void installing(const QString& version);

 private:
  void fail(const QString& error);
  void setState(State state);
  void onFeed(QNetworkReply* reply);
  void onPackage(QNetworkReply* reply, const UpdateItem& item);
  void install();

  QNetworkAccessManager network_;
  FeedDelegate delegate_;
  QString currentVersion_;
  QByteArray publicKey_;
  QString downloadFolder_;
  std::function<void(const QString&, const UpdateItem&)> installer_;
  State state_ = State::idle;
  QString lastError_;
  bool userInitiated_ = false;
  std::optional<UpdateItem> available_;
  QString availablePackage_;
};
