#include "transcripts/usage_pricing.h"

#include <QHash>

namespace {

struct Model {
  const char* id;
  const char* shortName;
  UsagePricing::Rate rate;
  qint64 window;  // 0: no known context window
};

constexpr Model kModels[] = {
    {"claude-fable-5", "Fable 5", {10, 50}, 1'000'000},
    {"claude-mythos-5", "Mythos 5", {10, 50}, 1'000'000},
    {"claude-opus-5", "Opus 5", {5, 25}, 1'000'000},
    {"claude-opus-4-8", "Opus 4.8", {5, 25}, 1'000'000},
    {"claude-opus-4-7", "Opus 4.7", {5, 25}, 1'000'000},
    {"claude-opus-4-6", "Opus 4.6", {5, 25}, 1'000'000},
    {"claude-opus-4-5", "Opus 4.5", {5, 25}, 0},
    {"claude-sonnet-5", "Sonnet 5", {2, 10}, 1'000'000},
    {"claude-sonnet-4-6", "Sonnet 4.6", {3, 15}, 1'000'000},
    {"claude-sonnet-4-5", "Sonnet 4.5", {3, 15}, 0},
    {"claude-haiku-4-5", "Haiku 4.5", {1, 5}, 200'000},
};

struct Tables {
  QHash<QString, const Model*> byId;
  QHash<QString, const Model*> byShortName;
};

// Built once on first use; read-only afterwards, so concurrent readers need no lock.
const Tables& tables() {
  static const Tables built = [] {
    Tables t;
    for (const Model& m : kModels) {
      t.byId.insert(QString::fromLatin1(m.id), &m);
      t.byShortName.insert(QString::fromLatin1(m.shortName), &m);
    }
    return t;
  }();
  return built;
}

const Model* find(const QString& model) {
  return tables().byId.value(UsagePricing::canonical(model), nullptr);
}

}  // namespace

QString UsagePricing::canonical(const QString& model) {
  if (model.size() < 10) return model;
  const qsizetype stamp = model.size() - 9;
  if (model.at(stamp) != QLatin1Char('-')) return model;
  for (qsizetype i = stamp + 1; i < model.size(); ++i)
    if (model.at(i) < QLatin1Char('0') || model.at(i) > QLatin1Char('9')) return model;
  return model.left(stamp);
}

std::optional<UsagePricing::Rate> UsagePricing::rate(const QString& model) {
  const Model* m = find(model);
  if (!m) return std::nullopt;
  return m->rate;
}

std::optional<qint64> UsagePricing::contextWindow(const QString& model) {
  const Model* m = find(model);
  if (!m || m->window == 0) return std::nullopt;
  return m->window;
}

QString UsagePricing::shortName(const QString& model) {
  const Model* m = find(model);
  return m ? QString::fromLatin1(m->shortName) : canonical(model);
}

std::optional<UsagePricing::Rate> UsagePricing::rateForShortName(const QString& shortName) {
  const Model* m = tables().byShortName.value(shortName, nullptr);
  if (!m) return std::nullopt;
  return m->rate;
}

std::optional<QString> UsagePricing::canonicalId(const QString& shortName) {
  const Model* m = tables().byShortName.value(shortName, nullptr);
  if (!m) return std::nullopt;
  return QString::fromLatin1(m->id);
}

double UsagePricing::turnCost(const Rate& r, const TurnTokens& t) {
  // Summed in this order so totals match to the last bit wherever they are recomputed.
  return (double(t.input) * r.input + double(t.output) * r.output +
          double(t.cacheRead) * r.input * 0.1 + double(t.cacheWrite5m) * r.input * 1.25 +
          double(t.cacheWrite1h) * r.input * 2) /
         1'000'000;
}

double UsagePricing::turnCostWithoutCache(const Rate& r, const TurnTokens& t) {
  // Summed as doubles: counts near the 64-bit bound must not overflow (exact below 2^53 anyway).
  const double prompt = double(t.input) + double(t.cacheRead) + double(t.cacheWrite5m) + double(t.cacheWrite1h);
  return (double(t.output) * r.output + prompt * r.input) / 1'000'000;
}

std::optional<double> UsagePricing::turnCost(const QString& model, const TurnTokens& tokens) {
  const auto r = rate(model);
  if (!r) return std::nullopt;
  return turnCost(*r, tokens);
}

std::optional<double> UsagePricing::turnCostWithoutCache(const QString& model,
                                                         const TurnTokens& tokens) {
  const auto r = rate(model);
  if (!r) return std::nullopt;
  return turnCostWithoutCache(*r, tokens);
}
