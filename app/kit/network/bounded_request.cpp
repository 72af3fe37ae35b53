#include "kit/network/bounded_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "kit/network/network_access.h"

namespace BoundedRequest {
namespace {

void deliverLater(QObject* context, Answer answer, Done done) {
  QMetaObject::invokeMethod(
      context, [done = std::move(done), answer = std::move(answer)] { done(answer); }, Qt::QueuedConnection);
}

Answer answerOfReply(QNetworkReply& reply, const QString& cutShort) {
  if (!cutShort.isEmpty())
    return Answer::failure(cutShort, cutShort == kTooLarge ? QNetworkReply::OperationCanceledError : QNetworkReply::TimeoutError);
  // A connection, time-out or TLS failure (codes 1-199, redirects apart) after the status line
  // cut the body short.
  const QNetworkReply::NetworkError error = reply.error();
  if (error >= 1 && error <= 199 && error != QNetworkReply::TooManyRedirectsError &&
      error != QNetworkReply::InsecureRedirectError)
    return Answer::failure(reply.errorString(), error);
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    // No HTTP response at all: a transport failure, unless the scheme simply has no status.
    if (reply.error() != QNetworkReply::NoError) return Answer::failure(reply.errorString(), reply.error());
    return Answer{true, 0, reply.readAll(), {}, reply.rawHeaderPairs(), QNetworkReply::NoError};
  }
  return Answer{true, status.toInt(), reply.readAll(), {}, reply.rawHeaderPairs(), QNetworkReply::NoError};
}

QNetworkReply* start(const Call& call) {
  QNetworkRequest request = call.request;
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       !call.followsRedirects ? QNetworkRequest::ManualRedirectPolicy
                       : call.carriesSecret   ? QNetworkRequest::SameOriginRedirectPolicy
                                              : QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkAccessManager& network = NetworkAccess::manager();
  return call.verb == Verb::post ? network.post(request, call.body) : network.get(request);
}

}  // namespace

QString timedOutText(std::chrono::milliseconds deadline) {
  const auto seconds = std::chrono::duration<double>(deadline).count();
  return QStringLiteral("timed out after %1 s").arg(seconds, 0, 'g', 3);
}

void send(const Call& call, QObject* context, Done done) {
  if (!NetworkAccess::allowsSecrets(call.request.url())) {
    const bool plainHttp = call.request.url().scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    deliverLater(context,
                 Answer::failure(plainHttp ? NetworkAccess::kPlainHttpRefused : QStringLiteral("url"),
                                 QNetworkReply::ProtocolUnknownError),
                 std::move(done));
    return;
  }
  QNetworkReply* reply = start(call);
  reply->setParent(context);
  // Set before an abort, so that the finished handler tells a cut-short reply from a real one.
  auto cutShort = std::make_shared<QString>();
  const QPointer<QNetworkReply> guarded(reply);
  const auto cut = [guarded, cutShort](const QString& why) {
    if (!guarded || !cutShort->isEmpty()) return;
    *cutShort = why;
    guarded->abort();
  };
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, reply, [cut, limit = call.limits.deadline] { cut(timedOutText(limit)); });
  deadline->start(call.limits.deadline);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [cut, max = call.limits.maxBody](qint64 received, qint64 total) {
                     if (received > max || total > max) cut(kTooLarge);
                   });
  QObject::connect(reply, &QNetworkReply::finished, context, [reply, cutShort, done = std::move(done)] {
    reply->deleteLater();
    done(answerOfReply(*reply, *cutShort));
  });
}

}  // namespace BoundedRequest
