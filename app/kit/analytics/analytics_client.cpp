#include "kit/analytics/analytics_client.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUuid>

AnalyticsClient::AnalyticsClient(QObject* parent) : QObject(parent) {}

void AnalyticsClient::setup(const Configuration& configuration) {
  configuration_ = configuration;
  if (!network_) network_ = new QNetworkAccessManager(this);
  setUp_ = true;
}

void AnalyticsClient::registerProperties(const QJsonObject& properties) {
  for (auto it = properties.begin(); it != properties.end(); ++it) registered_.insert(it.key(), it.value());
}

QString AnalyticsClient::distinctId() {
  QSettings settings;
  const QString key = QStringLiteral("analytics.distinctId");
  QString id = settings.value(key).toString();
  if (id.isEmpty()) {
    id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    settings.setValue(key, id);
  }
  return id;
}

void AnalyticsClient::capture(const QString& event, const QJsonObject& properties) {
  if (!setUp_) return;
  QJsonObject all = registered_;
  for (auto it = properties.begin(); it != properties.end(); ++it) all.insert(it.key(), it.value());
  // Anonymous events: no person profile unless the user were identified, which never happens.
  if (configuration_.personProfilesForIdentifiedOnly) all.insert(QStringLiteral("person_profile"), false);

  QJsonObject body;
  body.insert(QStringLiteral("api_key"), configuration_.projectKey);
  body.insert(QStringLiteral("event"), event);
  body.insert(QStringLiteral("distinct_id"), distinctId());
  body.insert(QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
  body.insert(QStringLiteral("properties"), all);

  QUrl url = configuration_.host;
  url.setPath(QStringLiteral("/events"));
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setTransferTimeout(30000);
  QNetworkReply* reply = network_->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
  connect(reply, &QNetworkReply::finished, this, [this, reply, event] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Q_EMIT delivered(event, reply->error() == QNetworkReply::NoError && status >= 200 && status < 300);
    reply->deleteLater();
  });
}
