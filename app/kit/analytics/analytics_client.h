// The app's own small product-analytics client: events are posted one by one as JSON to
// <host>/events with the project key, an anonymous installation id and the registered
// properties. Nothing is sent before `setup`. Sending failures are dropped: analytics never
// retry and never reach the user. Main thread.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

class AnalyticsClient : public QObject {
  Q_OBJECT
 public:
  struct Configuration {
    QString projectKey;
    QUrl host;  // scheme and host, e.g. https://events.example
    bool captureApplicationLifecycleEvents = true;
    bool personProfilesForIdentifiedOnly = false;
    bool captureExceptions = false;
  };

  explicit AnalyticsClient(QObject* parent = nullptr);

  void setup(const Configuration& configuration);
  bool isSetUp() const { return setUp_; }
  const Configuration& configuration() const { return configuration_; }
  // Merged into the properties of every later event.
  void registerProperties(const QJsonObject& properties);
  void capture(const QString& event, const QJsonObject& properties = {});

  // The anonymous id of this installation, made once and kept in the settings.
  static QString distinctId();

 Q_SIGNALS:
  // A request finished (successfully or not); tests and diagnostics only.
  void delivered(const QString& event, bool ok);

 private:
  Configuration configuration_;
  QJsonObject registered_;
  QNetworkAccessManager* network_ = nullptr;
  bool setUp_ = false;
};
