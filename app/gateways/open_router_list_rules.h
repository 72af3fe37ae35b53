// How the card's OpenRouter menu and picker name, group, count, filter and describe the models of
// the OpenRouter catalogue. Pure functions over the catalogue's models and the picker's filter
// values; main thread (the localized texts and the interface collator are read there).
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "gateways/open_router_model.h"

namespace OpenRouterListRules {

using Model = OpenRouterModel;
using PriceTier = OpenRouterModel::PriceTier;

struct VendorGroup {
  QString fornecedor;
  QList<Model> modelos;
  bool operator==(const VendorGroup&) const = default;
};

struct VendorCount {
  QString nome;
  int total = 0;
  bool operator==(const VendorCount&) const = default;
};

// The picker's four filter values.
struct Filter {
  QString busca;
  QSet<PriceTier> faixas;
  std::optional<qint64> janelaMinima;
  std::optional<QString> fornecedor;
  bool operator==(const Filter&) const = default;
};

// The context-window thresholds the picker offers: 128k and 400k.
inline constexpr qint64 kCortesDeJanela[] = {128000, 400000};

// The last non-empty piece of the id split at "/"; the id unchanged when there is none.
QString rotuloCurto(const QString& id);
// The name after its first ": ", else the whole name.
QString displayName(const Model& model);
// The models by vendor, each group in input order, the groups sorted by vendor with the
// interface collator (case ignored); vendors that compare equal keep first-seen order.
QList<VendorGroup> agrupar(const QList<Model>& models);
// Models per vendor, most first; equal totals by vendor in code-point order.
QList<VendorCount> fornecedores(const QList<Model>& models);
// The models that pass the search (trimmed of spaces and tabs; display name or id, case ignored),
// the tiers (any of them), the minimum window (a missing window counts as 0) and the vendor
// (exact), in input order.
QList<Model> filtrar(const QList<Model>& models, const Filter& filter);
// The search term of `busca`: trimmed of spaces and tabs at both ends.
QString searchTerm(const QString& busca);
// One model against the filter, with the search term already made (filtrar's test).
bool passes(const Model& model, const QString& term, const Filter& filter);
// No tier, window or vendor chosen; the search plays no part.
bool semFiltro(const Filter& filter);
// 1M from a million, 128k from a thousand, plain digits below; truncating.
QString janelaCurta(qint64 tokens);
// The window label (a window of 1 or more) and the price pair (both prices), joined by " · ";
// none without either.
std::optional<QString> detalhe(const Model& model);
// "free" localized, "$", "$$", "$$$"; none for unknown.
std::optional<QString> tierLabel(PriceTier tier);
// A price as the detail line shows it: no decimals from 10, two below.
QString formatPrice(double price);

}  // namespace OpenRouterListRules
