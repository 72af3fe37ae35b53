#include "gateways/open_router_list_rules.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "kit/localization_manager.h"
#include "kit/name_order.h"

namespace OpenRouterListRules {

QString rotuloCurto(const QString& id) {
  const QStringList pieces = id.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return pieces.isEmpty() ? id : pieces.last();
}

QString displayName(const Model& model) {
  const qsizetype at = model.name.indexOf(QStringLiteral(": "));
  return at < 0 ? model.name : model.name.mid(at + 2);
}

QList<VendorGroup> agrupar(const QList<Model>& models) {
  QList<VendorGroup> groups;
  QHash<QString, qsizetype> indexOf;
  for (const Model& model : models) {
    const QString vendor = model.vendor();
    auto found = indexOf.constFind(vendor);
    if (found == indexOf.cend()) {
      found = indexOf.insert(vendor, groups.size());
      groups.append({vendor, {}});
    }
    groups[*found].modelos.append(model);
  }
  const QCollator& order = NameOrder::interfaceCollator();
  NameOrder::stableSortByKey(groups, [&order](const VendorGroup& group) { return order.sortKey(group.fornecedor); });
  return groups;
}

QList<VendorCount> fornecedores(const QList<Model>& models) {
  QHash<QString, int> totals;
  for (const Model& model : models) ++totals[model.vendor()];
  QList<VendorCount> counts;
  counts.reserve(totals.size());
  for (auto it = totals.cbegin(); it != totals.cend(); ++it) counts.append({it.key(), it.value()});
  std::sort(counts.begin(), counts.end(), [](const VendorCount& a, const VendorCount& b) {
    if (a.total != b.total) return a.total > b.total;
    return a.nome < b.nome;  // QString's operator< compares UTF-16 code units
  });
  return counts;
}

// Spaces and tabs only: a line break typed or pasted into the field stays part of the term.
QString searchTerm(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (begin < end && blank(text.at(begin))) ++begin;
  while (end > begin && blank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

bool passes(const Model& model, const QString& term, const Filter& filter) {
  if (!term.isEmpty() && !displayName(model).contains(term, Qt::CaseInsensitive) &&
      !model.id.contains(term, Qt::CaseInsensitive))
    return false;
  if (!filter.faixas.isEmpty() && !filter.faixas.contains(model.priceTier())) return false;
  if (filter.janelaMinima && model.contextLength.value_or(0) < *filter.janelaMinima) return false;
  if (filter.fornecedor && model.vendor() != *filter.fornecedor) return false;
  return true;
}

QList<Model> filtrar(const QList<Model>& models, const Filter& filter) {
  const QString term = searchTerm(filter.busca);
  QList<Model> kept;
  for (const Model& model : models)
    if (passes(model, term, filter)) kept.append(model);
  return kept;
}

bool semFiltro(const Filter& filter) { return filter.faixas.isEmpty() && !filter.janelaMinima && !filter.fornecedor; }

QString janelaCurta(qint64 tokens) {
  if (tokens >= 1000000) return QString::number(tokens / 1000000) + QLatin1Char('M');
  if (tokens >= 1000) return QString::number(tokens / 1000) + QLatin1Char('k');
  return QString::number(tokens);
}

QString formatPrice(double price) {
  return QString::asprintf(price >= 10 ? "%.0f" : "%.2f", price);
}

std::optional<QString> detalhe(const Model& model) {
  QStringList parts;
  if (model.contextLength && *model.contextLength >= 1) parts << janelaCurta(*model.contextLength);
  if (model.promptPrice && model.completionPrice)
    parts << localizedFormat(QStringLiteral("Cockpit OpenRouter Price Pair"),
                             {formatPrice(*model.promptPrice), formatPrice(*model.completionPrice)});
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> tierLabel(PriceTier tier) {
  switch (tier) {
    case PriceTier::free: return localized(QStringLiteral("Cockpit OpenRouter Tier Free"));
    case PriceTier::low: return QStringLiteral("$");
    case PriceTier::medium: return QStringLiteral("$$");
    case PriceTier::high: return QStringLiteral("$$$");
    case PriceTier::unknown: break;
  }
  return std::nullopt;
}

}  // namespace OpenRouterListRules
