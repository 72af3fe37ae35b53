#include "gateways/open_router_catalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include "gateways/open_router_model_cache.h"
#include "gateways/open_router_vault.h"
#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/debug_log.h"
#include "kit/paths.h"

namespace {

std::optional<QString>& openRouterCacheOverride() {
  static std::optional<QString> path;
  return path;
}

OpenRouterCatalog::State readyFrom(OpenRouterCatalog::Source source) {
  return {OpenRouterCatalog::State::Kind::ready, source, {}};
}

}  // namespace

// ---- values ----

bool OpenRouterCatalog::State::operator==(const State& other) const {
  if (kind != other.kind) return false;
  if (kind == Kind::ready) return source == other.source;
  if (kind == Kind::failed) return text == other.text;
  return true;
}

QString OpenRouterCatalog::State::describe() const {
  switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::loading: return QStringLiteral("loading");
    case Kind::failed: return QStringLiteral("failed(%1)").arg(text);
    case Kind::ready: break;
  }
  switch (source) {
    case Source::network: return QStringLiteral("ready(network)");
    case Source::cache: return QStringLiteral("ready(cache)");
    case Source::fallback: return QStringLiteral("ready(fallback)");
  }
  return {};
}

QString OpenRouterCatalog::Failure::describe() const {
  switch (kind) {
    case Kind::badStatus: return QStringLiteral("HTTP %1").arg(code);
    case Kind::malformed: return QStringLiteral("malformed");
    case Kind::transport: return text;
  }
  return {};
}

const QList<OpenRouterModel>& OpenRouterCatalog::fallback() {
  static const QList<Model> models{
      {QStringLiteral("anthropic/claude-haiku-4.5"), QStringLiteral("Anthropic: Claude Haiku 4.5"), {}, {}, {}},
      {QStringLiteral("anthropic/claude-opus-4.1"), QStringLiteral("Anthropic: Claude Opus 4.1"), {}, {}, {}},
      {QStringLiteral("anthropic/claude-sonnet-4.5"), QStringLiteral("Anthropic: Claude Sonnet 4.5"), {}, {}, {}}};
  return models;
}

// ---- the instance ----

OpenRouterCatalog& OpenRouterCatalog::shared() {
  static QPointer<OpenRouterCatalog> instance;
  if (!instance) instance = new OpenRouterCatalog({}, QCoreApplication::instance());
  return *instance;
}

OpenRouterCatalog::OpenRouterCatalog(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

QDateTime OpenRouterCatalog::now() const {
  return options_.clock ? options_.clock() : QDateTime::currentDateTimeUtc();
}

QList<OpenRouterModel> OpenRouterCatalog::anthropic() const {
  QList<Model> out;
  for (const Model& model : models_)
    if (model.id.startsWith(QLatin1String("anthropic/"))) out.append(model);
  return out;
}

QList<OpenRouterModel> OpenRouterCatalog::others() const {
  QList<Model> out;
  for (const Model& model : models_)
    if (!model.id.startsWith(QLatin1String("anthropic/"))) out.append(model);
  return out;
}

void OpenRouterCatalog::setState(const State& state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged();
}

void OpenRouterCatalog::setModels(const QList<Model>& models) {
  if (models == models_) return;
  models_ = models;
  Q_EMIT modelsChanged();
}

// ---- refreshing ----

void OpenRouterCatalog::refreshIfNeeded() {
  if (state_.kind == State::Kind::loading) return;
  if (fetchedAt_ && fetchedAt_->secsTo(now()) < kFreshSeconds && !models_.isEmpty()) return;
  if (carregarCache()) return;
  buscar();
}

void OpenRouterCatalog::refreshNow() {
  if (state_.kind == State::Kind::loading) return;
  buscar();
}

// `loading` is set when the fetch starts, so a second call in the same turn starts nothing.
void OpenRouterCatalog::buscar() {
  setState({State::Kind::loading, Source::network, {}});
  fetch(this, [this](const Fetched& fetched) { finish(fetched); }, options_.limits);
}

void OpenRouterCatalog::finish(const Fetched& fetched) {
  if (const auto* list = std::get_if<QList<Model>>(&fetched)) {
    setModels(*list);
    fetchedAt_ = now();
    setState(readyFrom(Source::network));
    gravarCache(*list);
    return;
  }
  if (!loadCache(false)) {
    setModels(fallback());
    fetchedAt_.reset();
    setState(readyFrom(Source::fallback));
  }
  DebugLog::event(QStringLiteral("openrouter_catalog_fetch_failed"),
                  {{QStringLiteral("erro"), std::get<Failure>(fetched).describe()},
                   {QStringLiteral("modelos"), QString::number(models_.size())}});
}

// ---- the cache file ----

bool OpenRouterCatalog::carregarCache() { return loadCache(true); }

// A file of schema 3 with models becomes the held list (for `freshOnly`, only when younger than
// a day; a date in the future counts as fresh).
bool OpenRouterCatalog::loadCache(bool freshOnly) {
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(file(), BoundedFile::kStoreFileLimit);
  if (!bytes) return false;
  const auto contents = OpenRouterModelCache::decode(*bytes);
  if (!contents || contents->models.isEmpty()) return false;
  if (freshOnly && contents->fetchedAt.secsTo(now()) >= kFreshSeconds) return false;
  setModels(contents->models);
  fetchedAt_ = contents->fetchedAt;
  setState(readyFrom(Source::cache));
  return true;
}

void OpenRouterCatalog::gravarCache(const QList<Model>& models) {
  const bool overridden = openRouterCacheOverride().has_value();
  AtomicFileWriter::write(file(), OpenRouterModelCache::encode({now(), models}),
                          AtomicFileWriter::Options{0600, false, !overridden});
}

QString OpenRouterCatalog::file() {
  if (openRouterCacheOverride()) return *openRouterCacheOverride();
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("openrouter-models.json"));
}

void OpenRouterCatalog::setFileOverride(const std::optional<QString>& path) { openRouterCacheOverride() = path; }

// ---- fetching and decoding ----

void OpenRouterCatalog::fetch(QObject* context, std::function<void(const Fetched&)> done,
                              const BoundedRequest::Limits& limits) {
  const QUrl url(OpenRouterVault::apiBaseURL() + QStringLiteral("/v1/models"), QUrl::StrictMode);
  BoundedRequest::Call call{QNetworkRequest(url), BoundedRequest::Verb::get, {}, false, limits};
  BoundedRequest::send(call, context, [done = std::move(done)](const BoundedRequest::Answer& answer) {
    if (!answer.responded) return done(Failure{Failure::Kind::transport, 0, answer.error});
    if (answer.status != 0 && (answer.status < 200 || answer.status > 299))
      return done(Failure{Failure::Kind::badStatus, answer.status, {}});
    const auto models = decode(answer.body);
    if (!models) return done(Failure{Failure::Kind::malformed, 0, {}});
    done(*models);
  });
}
