// Raw request bytes through Beast's request parser into the phone routes and their access rule,
// over an in-memory app that answers at once; and, when the first byte is 0, the rest as the
// pairing token file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cstdint>
#include <memory>

#include "../fuzz_qt_app.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_router.h"

namespace {

namespace http = boost::beast::http;

// An app with one open decision and a small snapshot, answering on the calling thread.
class MemoryApp : public MobileBackend {
 public:
  void snapshot(std::function<void(std::optional<MobileFleetSnapshot>)> done) override {
    MobileFleetSnapshot snapshot;
    snapshot.generatedAt = QDateTime::fromSecsSinceEpoch(1'788'000'000);
    done(snapshot);
  }
  void reportInsights(std::function<void(std::optional<MobileReportInsights>)> done) override {
    done(MobileReportInsights{});
  }
  void resolve(const QUuid& id, const MobileDecisionResolution& resolution, std::function<void(int)> done) override {
    (void)resolution;
    done(id == QUuid("{6f1c2a9e-0000-4000-8000-000000000001}") ? 200 : 404);
  }
  void liveBegan(quint64) override {}
  void liveEnded(quint64) override {}
  void lockedOut(const QByteArray&) override {}
};

QByteArray bytes(boost::beast::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

void route(MobileRouter& router, const uint8_t* data, size_t size) {
  http::request_parser<http::string_body> parser;
  parser.body_limit(2'097'152);
  parser.eager(true);
  boost::beast::error_code error;
  parser.put(boost::asio::buffer(data, size), error);
  if (!error && !parser.is_done()) parser.put_eof(error);
  if (error || !parser.is_done()) return;
  const auto& message = parser.get();
  HttpRequest request;
  request.method = bytes(message.method_string());
  request.target = bytes(message.target());
  for (const auto& field : message) request.headers.append({bytes(field.name_string()).toLower(), bytes(field.value())});
  request.body = QByteArray::fromStdString(message.body());
  request.remoteAddress = "10.0.0." + QByteArray::number(size % 4);
  request.upgrade = boost::beast::websocket::is_upgrade(message);
  if (request.upgrade) {
    HttpServer::Upgrade answer = router.upgrade(request);
    if (answer.refusal == 0 && answer.feed.next)
      answer.feed.next([](HttpServer::Message make) {
        if (make) (void)make();
      });
    return;
  }
  router.handle(request, [](HttpServer::Make make) {
    if (make) (void)make();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ensureQtApp();
  static const QString folder = QDir::tempPath() + "/fuzz-phone-requests";
  static auto token = [] {
    QDir().mkpath(folder);
    auto made = std::make_shared<MobilePairingToken>(folder + "/token", [](unsigned char* out, int count) {
      for (int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(i * 7 + 1);
      return true;
    });
    made->current();
    return made;
  }();
  static MobileRouter router(std::make_shared<MemoryApp>(), token, 1);
  if (size > 0 && data[0] == 0) {
    const QString path = folder + "/stored";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
      file.close();
    }
    if (const std::optional<QByteArray> stored = MobilePairingToken::readStored(path))
      if (!MobilePairingToken::isWellFormed(*stored)) __builtin_trap();
    return 0;
  }
  route(router, data, size);
  return 0;
}
