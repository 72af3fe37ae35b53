// The phone server's routes and access rule, on the network thread:
//   GET  /                              open: the page, under its Content-Security-Policy
//   GET  /manifest.webmanifest          token: the manifest with the token in "start_url"
//   GET  /api/fleet                     token: one snapshot
//   POST /api/decisions/<id>/resolve    token: answers one open decision
//   POST /api/refresh-report            token: the report figures
//   GET  /ws/live (WebSocket)           token: a snapshot at once and every 2 s after each send
// Refused: 401 (a WebSocket upgrade 405); an address locked out by the wrong-token limit: 429 to
// everything; no route: 404; a snapshot that cannot be written: 500. Answers carry no body of
// their own on failure. Snapshots are written here, off the main thread. A connection that has
// never carried the token is kept for its one answer, and gives its place to a newcomer at a cap.
#pragma once

#include <memory>

#include "phone/mobile_access_gate.h"
#include "phone/mobile_backend.h"
#include "platform/net/http_server.h"

class MobilePairingToken;

class MobileRouter {
 public:
  MobileRouter(std::shared_ptr<MobileBackend> backend, std::shared_ptr<MobilePairingToken> token, quint64 generation);

  void handle(const HttpRequest& request, const HttpServer::Reply& reply);
  HttpServer::Upgrade upgrade(const HttpRequest& request);
  // Both, for the transport; they hold the router.
  static HttpServer::Handlers handlers(std::shared_ptr<MobileRouter> router);

  MobileAccessGate& gate() { return gate_; }

 private:
  void fleet(const HttpServer::Reply& reply);
  void resolve(const HttpRequest& request, const HttpServer::Reply& reply);
  void report(const HttpServer::Reply& reply);

  std::shared_ptr<MobileBackend> backend_;
  std::shared_ptr<MobilePairingToken> token_;
  MobileAccessGate gate_;
  quint64 generation_;
};
