#include "gateways/gateway_catalog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>

#include "gateways/gateway_model_cache.h"
#include "gateways/gateway_request.h"
#include "gateways/gateway_vault.h"
#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/debug_log.h"
#include "kit/paths.h"

namespace {

std::optional<QString>& gatewayCacheOverride() {
  static std::optional<QString> path;
  return path;
}

using Failure = GatewayCatalog::Failure;
using Body = std::variant<QByteArray, Failure>;

Failure catalogFailure(Failure::Kind kind, qint64 code = 0, QString text = {}) { return Failure{kind, code, std::move(text)}; }

// One authorised GET: a 2xx (or non-HTTP) body, or the failure its status or transport makes.
void pedir(const QUrl& url, const QString& apiKey, QObject* context, const BoundedRequest::Limits& limits,
           std::function<void(const Body&)> done) {
  BoundedRequest::Call call{GatewayRequest::bearer(url, apiKey), BoundedRequest::Verb::get, {}, true, limits};
  BoundedRequest::send(call, context, [done = std::move(done)](const BoundedRequest::Answer& answer) {
    if (!answer.responded) return done(catalogFailure(Failure::Kind::transport, 0, answer.error));
    const int status = answer.status;
    if (status == 0 || (status >= 200 && status <= 299)) return done(answer.body);
    if (status == 404 || status == 405) return done(catalogFailure(Failure::Kind::unsupported, status));
    if (status == 401 || status == 403) return done(catalogFailure(Failure::Kind::unauthorized));
    done(catalogFailure(Failure::Kind::badStatus, status));
  });
}

QList<GatewayModel> enriched(QList<GatewayModel> list, const QHash<QString, GatewayModel>& info) {
  for (GatewayModel& model : list) {
    const auto found = info.constFind(model.id);
    if (found == info.constEnd()) continue;
    model.contextLength = found->contextLength;
    model.promptPrice = found->promptPrice;
    model.completionPrice = found->completionPrice;
  }
  return list;
}

void fetchInfo(const QString& baseURL, const QString& apiKey, QObject* context, const BoundedRequest::Limits& limits,
               const QList<GatewayModel>& list, const GatewayCatalog::FetchDone& done) {
  const auto infoURL = GatewayRequest::endpoint(baseURL, QStringLiteral("/v1/model/info"));
  if (!infoURL) return done(list);
  pedir(*infoURL, apiKey, context, limits, [list, done](const Body& body) {
    const QByteArray* bytes = std::get_if<QByteArray>(&body);
    const auto info = bytes ? GatewayCatalog::decodeInfo(*bytes) : std::nullopt;
    done(info ? enriched(list, *info) : list);
  });
}

}  // namespace

// ---- state ----

bool GatewayCatalog::State::operator==(const State& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::ready: return source == other.source;
    case Kind::unsupported: return code == other.code;
    case Kind::failed: return text == other.text;
    default: return true;
  }
}

QString GatewayCatalog::State::describe() const {
  switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::loading: return QStringLiteral("loading");
    case Kind::ready:
      return source == Source::network ? QStringLiteral("ready(network)") : QStringLiteral("ready(cache)");
    case Kind::unsupported: return QStringLiteral("unsupported(%1)").arg(code);
    case Kind::unauthorized: return QStringLiteral("unauthorized");
    case Kind::failed: return QStringLiteral("failed(%1)").arg(text);
  }
  return {};
}

GatewayCatalog& GatewayCatalog::shared() {
  static QPointer<GatewayCatalog> instance;
  if (!instance) instance = new GatewayCatalog({}, QCoreApplication::instance());
  return *instance;
}

GatewayCatalog::GatewayCatalog(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

std::optional<QString> GatewayCatalog::keyOf(const QString& baseURL) const {
  const auto base = GatewayVault::baseURLWithoutCredentials(baseURL);
  if (!base) return std::nullopt;
  return hash(*base);
}

QDateTime GatewayCatalog::now() const {
  return options_.clock ? options_.clock() : QDateTime::currentDateTimeUtc();
}

QList<GatewayModel> GatewayCatalog::models(const QString& baseURL) const {
  const auto key = keyOf(baseURL);
  return key ? listas_.value(*key) : QList<Model>();
}

GatewayCatalog::State GatewayCatalog::state(const QString& baseURL) const {
  const auto key = keyOf(baseURL);
  return key ? estados_.value(*key) : State::idle();
}

std::optional<QDateTime> GatewayCatalog::fetchedAt(const QString& baseURL) const {
  const auto key = keyOf(baseURL);
  if (!key || !buscadoEm_.contains(*key)) return std::nullopt;
  return buscadoEm_.value(*key);
}

void GatewayCatalog::setLista(const QString& key, const QList<Model>& list) {
  listas_.insert(key, list);
  Q_EMIT listasChanged();
}

void GatewayCatalog::setEstado(const QString& key, const State& state) {
  estados_.insert(key, state);
  Q_EMIT estadosChanged();
}

// ---- refreshing ----

void GatewayCatalog::refreshIfNeeded(const QString& baseURL, const QString& apiKey) {
  const auto key = keyOf(baseURL);
  if (!key || estados_.value(*key).kind == State::Kind::loading) return;
  const auto fetched = buscadoEm_.constFind(*key);
  if (fetched != buscadoEm_.constEnd() && fetched->secsTo(now()) < kFreshSeconds && !listas_.value(*key).isEmpty())
    return;
  if (carregarCache(*key)) return;
  buscar(*key, baseURL, apiKey);
}

void GatewayCatalog::refreshNow(const QString& baseURL, const QString& apiKey) {
  const auto key = keyOf(baseURL);
  if (!key || estados_.value(*key).kind == State::Kind::loading) return;
  buscar(*key, baseURL, apiKey);
}

// `loading` is set here, when the fetch starts, so that a second call in the same turn of the
// event loop finds it and starts nothing.
void GatewayCatalog::buscar(const QString& key, const QString& baseURL, const QString& apiKey) {
  setEstado(key, State::loading());
  fetch(
      baseURL, apiKey, this, [this, key, baseURL](const Fetched& fetched) { finish(key, baseURL, fetched); },
      options_.limits);
}

void GatewayCatalog::finish(const QString& key, const QString& baseURL, const Fetched& fetched) {
  if (const auto* list = std::get_if<QList<Model>>(&fetched)) {
    setLista(key, *list);
    buscadoEm_.insert(key, now());
    setEstado(key, State::ready(Source::network));
    gravarCache(key, baseURL, *list);
    return;
  }
  fail(key, std::get<Failure>(fetched));
}

void GatewayCatalog::fail(const QString& key, const Failure& failure) {
  bool fallBack = true;
  switch (failure.kind) {
    case Failure::Kind::unsupported: setEstado(key, State::unsupported(failure.code)); break;
    case Failure::Kind::badStatus: setEstado(key, State::failed(QStringLiteral("HTTP %1").arg(failure.code))); break;
    case Failure::Kind::malformed: setEstado(key, State::failed(QStringLiteral("malformed"))); break;
    case Failure::Kind::unauthorized:
      setEstado(key, State::unauthorized());
      fallBack = false;
      break;
    case Failure::Kind::transport:
      setEstado(key, State::failed(failure.text));
      fallBack = false;
      break;
  }
  if (fallBack) loadEntry(key, false);
  const State ended = estados_.value(key);
  if (ended.kind == State::Kind::failed)
    DebugLog::event(QStringLiteral("gateway_catalog_fetch_failed"), {{QStringLiteral("erro"), ended.text}});
}

// ---- the cache file ----

bool GatewayCatalog::carregarCache(const QString& key) { return loadEntry(key, true); }

// The key's entry of the file when its list is not empty (and, for `freshOnly`, younger than a
// day; a time in the future counts as fresh) becomes the held list, in state ready(cache).
bool GatewayCatalog::loadEntry(const QString& key, bool freshOnly) {
  const auto entries = entriesOnDisk();
  if (!entries || !entries->contains(key)) return false;
  const GatewayModelCache::Entry entry = entries->value(key);
  if (entry.models.isEmpty()) return false;
  if (freshOnly && entry.fetchedAt.secsTo(now()) >= kFreshSeconds) return false;
  setLista(key, entry.models);
  buscadoEm_.insert(key, entry.fetchedAt);
  setEstado(key, State::ready(Source::cache));
  return true;
}

// An entry an older version keyed by a URL with its credentials is found under the URL without
// them (a newer entry there wins), and the next write keeps it without them.
std::optional<GatewayModelCache::Entries> GatewayCatalog::entriesOnDisk() {
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(file(), BoundedFile::kStoreFileLimit);
  if (!bytes) return std::nullopt;
  std::optional<GatewayModelCache::Entries> entries = GatewayModelCache::decode(*bytes);
  if (!entries) return std::nullopt;
  GatewayModelCache::Entries kept;
  for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
    if (!GatewayVault::carriesCredentials(it->baseURL)) {
      kept.insert(it.key(), *it);
      continue;
    }
    const QString base = GatewayVault::baseURLWithoutCredentials(it->baseURL).value_or(QString());
    if (!entries->contains(hash(base))) kept.insert(hash(base), {base, it->fetchedAt, it->models});
  }
  return kept;
}

void GatewayCatalog::gravarCache(const QString& key, const QString& baseURL, const QList<Model>& list) {
  GatewayModelCache::Entries entries = entriesOnDisk().value_or(GatewayModelCache::Entries{});
  entries.insert(key, {GatewayVault::baseURLWithoutCredentials(baseURL).value_or(QString()), now(), list});
  // Mode 0600 from the file's creation; a failed write leaves the old file and the memory as they are.
  AtomicFileWriter::write(file(), GatewayModelCache::encode(entries), AtomicFileWriter::Options{0600, false, true});
}

QString GatewayCatalog::file() {
  if (gatewayCacheOverride()) return *gatewayCacheOverride();
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("gateway-models.json"));
}

void GatewayCatalog::setFileOverride(const std::optional<QString>& path) { gatewayCacheOverride() = path; }

// ---- fetching and decoding ----

void GatewayCatalog::fetch(const QString& baseURL, const QString& apiKey, QObject* context, FetchDone done,
                           const BoundedRequest::Limits& limits) {
  const auto modelsURL = GatewayRequest::endpoint(baseURL, QStringLiteral("/v1/models"));
  if (!modelsURL) {
    QMetaObject::invokeMethod(
        context, [done] { done(catalogFailure(Failure::Kind::malformed)); }, Qt::QueuedConnection);
    return;
  }
  pedir(*modelsURL, apiKey, context, limits,
        [baseURL, apiKey, guard = QPointer<QObject>(context), limits, done](const Body& body) {
          if (const auto* failure = std::get_if<Failure>(&body)) return done(*failure);
          const auto list = decodeModels(std::get<QByteArray>(body));
          if (!list) return done(catalogFailure(Failure::Kind::malformed));
          if (!guard) return;
          fetchInfo(baseURL, apiKey, guard, limits, *list, done);
        });
}

QString GatewayCatalog::hash(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}
