#include "phone/mobile_router.h"

#include "phone/mobile_no_sleep_video.h"
#include "phone/mobile_page_policy.h"
#include "phone/mobile_web_fonts.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_snapshot_json.h"
#include "phone/mobile_web_app.h"

namespace {

const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");

HttpServer::Make routeStatus(int status) {
  return [status] { return HttpResponse::empty(status); };
}

void answerStatus(const HttpServer::Reply& reply, int status) { reply(routeStatus(status)); }

// The id between "/api/decisions/" and "/resolve"; none when the path is not of that shape.
std::optional<QByteArray> resolveSegment(const QByteArray& path) {
  static const QByteArray head("/api/decisions/");
  static const QByteArray tail("/resolve");
  if (!path.startsWith(head) || !path.endsWith(tail) || path.size() < head.size() + tail.size()) return std::nullopt;
  const QByteArray segment = path.mid(head.size(), path.size() - head.size() - tail.size());
  if (segment.contains('/')) return std::nullopt;
  return segment;
}

}  // namespace

MobileRouter::MobileRouter(std::shared_ptr<MobileBackend> backend, std::shared_ptr<MobilePairingToken> token,
                           quint64 generation)
    : backend_(std::move(backend)), token_(std::move(token)), gate_(*token_), generation_(generation) {
  gate_.onLockout = [backend = std::weak_ptr<MobileBackend>(backend_)](const QByteArray& address) {
    if (auto live = backend.lock()) live->lockedOut(address);
  };
}

HttpServer::Handlers MobileRouter::handlers(std::shared_ptr<MobileRouter> router) {
  HttpServer::Handlers handlers;
  handlers.request = [router](const HttpRequest& request, HttpServer::Reply reply) { router->handle(request, reply); };
  handlers.upgrade = [router](const HttpRequest& request) { return router->upgrade(request); };
  // A stranger's connection (no token) is kept for its one answer: tokenless peers never hold the
  // places the paired phone needs.
  handlers.trusted = [router](const HttpRequest& request) { return router->gate().carriesToken(request); };
  return handlers;
}

void MobileRouter::handle(const HttpRequest& request, const HttpServer::Reply& reply) {
  if (gate_.limited(request.remoteAddress)) return answerStatus(reply, 429);
  const QByteArray path = request.path();
  const bool get = request.method == "GET";
  const bool post = request.method == "POST";
  if (get && path == "/") {
    return reply([] {
      QByteArray page = MobileWebApp::html();
      QByteArray policy = MobilePagePolicy::forPage(page);
      return HttpResponse{200, "text/html; charset=utf-8", std::move(page), QByteArrayLiteral("no-store"),
                          {{"Content-Security-Policy", std::move(policy)}}};
    });
  }
  if (get && path == "/nosleep.mp4") {
    return reply([] { return HttpResponse{200, "video/mp4", MobileNoSleepVideo::noSleepVideoData()}; });
  }
  if (get && path.startsWith("/fonts/")) {
    std::optional<QByteArray> face = MobileWebFonts::face(path);
    if (!face) return answerStatus(reply, 404);
    return reply([face = std::move(*face)] {
      return HttpResponse{200, MobileWebFonts::kContentType, face, MobileWebFonts::kCacheControl};
    });
  }
  const bool protectedRoute = (get && (path == "/manifest.webmanifest" || path == "/api/fleet")) ||
                              (post && (path == "/api/refresh-report" || resolveSegment(path)));
  if (!protectedRoute) return answerStatus(reply, 404);
  switch (gate_.check(request)) {
    case MobileAccessGate::Verdict::limited: return answerStatus(reply, 429);
    case MobileAccessGate::Verdict::refused: return answerStatus(reply, 401);
    case MobileAccessGate::Verdict::allowed: break;
  }
  if (path == "/manifest.webmanifest") {
    const std::optional<QByteArray> token = token_->current();
    if (!token) return answerStatus(reply, 401);
    return reply([manifest = MobileWebApp::manifest(*token)] {
      return HttpResponse{200, "application/manifest+json", manifest};
    });
  }
  if (path == "/api/fleet") return fleet(reply);
  if (path == "/api/refresh-report") return report(reply);
  resolve(request, reply);
}

void MobileRouter::fleet(const HttpServer::Reply& reply) {
  backend_->snapshot([reply](std::optional<MobileFleetSnapshot> snapshot) {
    if (!snapshot) return answerStatus(reply, 401);
    reply([snapshot = std::move(*snapshot)] { return HttpResponse{200, kJson, MobileSnapshotJson::encode(snapshot)}; });
  });
}

void MobileRouter::report(const HttpServer::Reply& reply) {
  backend_->reportInsights([reply](std::optional<MobileReportInsights> insights) {
    if (!insights) return answerStatus(reply, 401);
    reply([insights = std::move(*insights)] { return HttpResponse{200, kJson, MobileSnapshotJson::encode(insights)}; });
  });
}

void MobileRouter::resolve(const HttpRequest& request, const HttpServer::Reply& reply) {
  // The id and the body are judged before the decision is looked up: a bad body is 400, not 404.
  const std::optional<QUuid> id = MobileDecisionResolution::idFrom(resolveSegment(request.path()).value_or(QByteArray()));
  if (!id) return answerStatus(reply, 400);
  const std::optional<MobileDecisionResolution> resolution = MobileDecisionResolution::decode(request.body);
  if (!resolution) return answerStatus(reply, 400);
  backend_->resolve(*id, *resolution, [reply](int status) { answerStatus(reply, status); });
}

HttpServer::Upgrade MobileRouter::upgrade(const HttpRequest& request) {
  if (gate_.limited(request.remoteAddress)) return {429, {}};
  if (request.method != "GET" || request.path() != "/ws/live") return {404, {}};
  switch (gate_.check(request)) {
    case MobileAccessGate::Verdict::limited: return {429, {}};
    case MobileAccessGate::Verdict::refused: return {405, {}};
    case MobileAccessGate::Verdict::allowed: break;
  }
  const quint64 generation = generation_;
  backend_->liveBegan(generation);
  HttpServer::Feed feed;
  std::weak_ptr<MobileBackend> weak = backend_;
  feed.next = [weak](HttpServer::Deliver deliver) {
    auto backend = weak.lock();
    if (!backend) return deliver({});
    backend->snapshot([deliver](std::optional<MobileFleetSnapshot> snapshot) {
      if (!snapshot) return deliver({});
      deliver([snapshot = std::move(*snapshot)]() -> std::optional<QByteArray> {
        return MobileSnapshotJson::encode(snapshot);
      });
    });
  };
  feed.ended = [weak, generation] {
    if (auto backend = weak.lock()) backend->liveEnded(generation);
  };
  return {0, std::move(feed)};
}
