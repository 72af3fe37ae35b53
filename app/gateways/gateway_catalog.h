// The models each gateway offers, fetched with its key from GET /v1/models (enriched with
// context windows and prices from /v1/model/info when the gateway has it), held per gateway as
// observable state and kept for a day in ~/.ambrel/gateway-models.json, so that menus show the
// models at once after a restart. Main thread only.
//
// A gateway is keyed by the SHA-256 of its normalised base URL without its user-info part, which
// the file never holds: two vaults on one base URL share one list, whatever their keys.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "gateways/gateway_model.h"
#include "gateways/gateway_model_cache.h"
#include "gateways/gateway_payloads.h"
#include "kit/network/bounded_request.h"

struct GatewayCatalogOptions {
  BoundedRequest::Limits limits{std::chrono::seconds(60), 8 * 1024 * 1024};  // each request
  std::function<QDateTime()> clock;  // empty: the system clock
};

class GatewayCatalog : public QObject {
  Q_OBJECT
 public:
  using Model = GatewayModel;

  enum class Source { network, cache };

  struct State {
    enum class Kind { idle, loading, ready, unsupported, unauthorized, failed };
    Kind kind = Kind::idle;
    Source source = Source::network;  // when ready
    qint64 code = 0;                  // when unsupported: 404 or 405
    QString text;                     // when failed

    static State idle() { return {}; }
    static State loading() { return {Kind::loading, Source::network, 0, {}}; }
    static State ready(Source source) { return {Kind::ready, source, 0, {}}; }
    static State unsupported(qint64 code) { return {Kind::unsupported, Source::network, code, {}}; }
    static State unauthorized() { return {Kind::unauthorized, Source::network, 0, {}}; }
    static State failed(QString text) { return {Kind::failed, Source::network, 0, std::move(text)}; }
    bool operator==(const State& other) const;
    // "ready(cache)", "unsupported(404)", "failed(HTTP 500)": for the probe tool and test output.
    QString describe() const;
  };

  struct Failure {
    enum class Kind { unsupported, badStatus, unauthorized, malformed, transport };
    Kind kind = Kind::malformed;
    qint64 code = 0;  // unsupported, badStatus
    QString text;     // transport: the error's description
    bool operator==(const Failure&) const = default;
  };

  using Fetched = std::variant<QList<Model>, Failure>;
  using FetchDone = std::function<void(const Fetched&)>;

  using Options = GatewayCatalogOptions;

  static constexpr qint64 kFreshSeconds = 86400;

  static GatewayCatalog& shared();
  explicit GatewayCatalog(Options options = {}, QObject* parent = nullptr);

  // Memory only: cheap enough for every redraw. Empty, or idle, when the URL does not normalise.
  QList<Model> models(const QString& baseURL) const;
  State state(const QString& baseURL) const;
  // When the list held was fetched (from the network, or the time of a loaded disk entry).
  std::optional<QDateTime> fetchedAt(const QString& baseURL) const;

  // Starts a fetch unless one is under way or a list younger than a day is held in memory or on
  // disk (which is then loaded). Returns at once.
  void refreshIfNeeded(const QString& baseURL, const QString& apiKey);
  // Starts a fetch unless one is under way for this gateway. Returns at once.
  void refreshNow(const QString& baseURL, const QString& apiKey);

  // One whole fetch: the listing, then its enrichment. Changes no state, touches no file;
  // `done` runs on the main thread unless `context` is gone first.
  static void fetch(const QString& baseURL, const QString& apiKey, QObject* context, FetchDone done,
                    const BoundedRequest::Limits& limits = GatewayCatalogOptions{}.limits);
  // The two listings (GatewayPayloads); none when they do not decode.
  static std::optional<QList<Model>> decodeModels(const QByteArray& bytes) { return GatewayPayloads::decodeModels(bytes); }
  static std::optional<QHash<QString, Model>> decodeInfo(const QByteArray& bytes) { return GatewayPayloads::decodeInfo(bytes); }
  // Lowercase hexadecimal SHA-256 of the UTF-8 bytes.
  static QString hash(const QString& text);

  // The override when set, else ~/.ambrel/gateway-models.json (the folder made on each call).
  static QString file();
  static void setFileOverride(const std::optional<QString>& path);

 Q_SIGNALS:
  void listasChanged();
  void estadosChanged();

 private:
  std::optional<QString> keyOf(const QString& baseURL) const;
  QDateTime now() const;
  void buscar(const QString& key, const QString& baseURL, const QString& apiKey);
  void finish(const QString& key, const QString& baseURL, const Fetched& fetched);
  void fail(const QString& key, const Failure& failure);
  bool carregarCache(const QString& key);
  bool loadEntry(const QString& key, bool freshOnly);
  static std::optional<GatewayModelCache::Entries> entriesOnDisk();
  void gravarCache(const QString& key, const QString& baseURL, const QList<Model>& list);
  void setLista(const QString& key, const QList<Model>& list);
  void setEstado(const QString& key, const State& state);

  Options options_;
  QHash<QString, QList<Model>> listas_;
  QHash<QString, State> estados_;
  QHash<QString, QDateTime> buscadoEm_;
};
