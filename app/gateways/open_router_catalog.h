// The app's one list of the OpenRouter models that can drive the agent (those that take tool
// definitions), sorted for display. Fetched from the public models listing at most about once a
// day, kept in ~/.ambrel/openrouter-models.json, and replaced by a short built-in list when
// neither the network nor the cache can serve. Main thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "gateways/open_router_listing.h"
#include "gateways/open_router_model.h"
#include "kit/network/bounded_request.h"

struct OpenRouterCatalogOptions {
  // The whole listing request (the session's 60 s) and its body.
  BoundedRequest::Limits limits{std::chrono::seconds(60), 32 * 1024 * 1024};
  std::function<QDateTime()> clock;  // empty: the system clock
};

class OpenRouterCatalog : public QObject {
  Q_OBJECT
 public:
  using Model = OpenRouterModel;
  using PriceTier = OpenRouterModel::PriceTier;

  enum class Source { network, cache, fallback };

  struct State {
    enum class Kind { idle, loading, ready, failed };
    Kind kind = Kind::idle;
    Source source = Source::network;  // when ready
    QString text;                     // when failed
    bool operator==(const State& other) const;
    // "idle", "loading", "ready(fallback)", "failed(text)".
    QString describe() const;
  };

  struct Failure {
    enum class Kind { badStatus, malformed, transport };
    Kind kind = Kind::malformed;
    int code = 0;  // badStatus
    QString text;  // transport
    bool operator==(const Failure&) const = default;
    // "HTTP 500", "malformed", or the transport's text.
    QString describe() const;
  };

  using Fetched = std::variant<QList<Model>, Failure>;

  using Options = OpenRouterCatalogOptions;

  static constexpr qint64 kFreshSeconds = 86400;

  static OpenRouterCatalog& shared();
  explicit OpenRouterCatalog(Options options = {}, QObject* parent = nullptr);

  const State& state() const { return state_; }
  const QList<Model>& models() const { return models_; }
  // When the list held was fetched: absent for the built-in list.
  const std::optional<QDateTime>& fetchedAt() const { return fetchedAt_; }
  // The models whose id begins with "anthropic/" (case-sensitive), and the rest, in list order.
  QList<Model> anthropic() const;
  QList<Model> others() const;

  // Makes sure a list younger than a day is held: loads the cache file or starts a fetch.
  void refreshIfNeeded();
  // Starts a fetch unless one is running, whatever the age of the list.
  void refreshNow();

  // GET <OpenRouter API base>/v1/models, no key. `done` runs on the main thread unless `context`
  // goes first.
  static void fetch(QObject* context, std::function<void(const Fetched&)> done,
                    const BoundedRequest::Limits& limits = OpenRouterCatalogOptions{}.limits);
  // The listing's models that support "tools", less ":batch" ids, prices per million tokens,
  // sorted by sort name; none when the listing does not decode.
  static std::optional<QList<Model>> decode(const QByteArray& bytes) { return OpenRouterListing::decode(bytes); }
  // Three Anthropic models without context windows or prices.
  static const QList<Model>& fallback();

  // The override exactly (no folder made), else ~/.ambrel/openrouter-models.json.
  static QString file();
  static void setFileOverride(const std::optional<QString>& path);

 Q_SIGNALS:
  void stateChanged();
  void modelsChanged();

 private:
  QDateTime now() const;
  bool carregarCache();
  bool loadCache(bool freshOnly);
  void buscar();
  void finish(const Fetched& fetched);
  void gravarCache(const QList<Model>& models);
  void setState(const State& state);
  void setModels(const QList<Model>& models);

  Options options_;
  State state_;
  QList<Model> models_;
  std::optional<QDateTime> fetchedAt_;
};
