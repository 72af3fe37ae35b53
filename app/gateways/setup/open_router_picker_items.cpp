#include "gateways/setup/open_router_picker_items.h"

#include "kit/localization_manager.h"

namespace OpenRouterPickerItems {

QString labelCut(const QString& name) {
  const qsizetype at = name.indexOf(QLatin1String(": "));
  return at < 0 ? name : name.mid(at + 2);
}

QList<Item> items(const QList<OpenRouterModel>& models, const QString& selecionado) {
  QList<Item> list;
  bool listed = false;
  for (const OpenRouterModel& model : models) listed |= model.id == selecionado;
  if (!listed) list << Item{selecionado, selecionado};
  for (const OpenRouterModel& model : models) list << Item{labelCut(model.name), model.id};
  return list;
}

std::optional<QString> estado(const OpenRouterCatalog::State& state, bool listEmpty) {
  using Kind = OpenRouterCatalog::State::Kind;
  switch (state.kind) {
    case Kind::ready:
      if (state.source == OpenRouterCatalog::Source::fallback) return localized(QStringLiteral("Cockpit OpenRouter Stale List"));
      return std::nullopt;
    case Kind::failed: return localizedFormat(QStringLiteral("Cockpit OpenRouter Failed"), {state.text});
    case Kind::loading:
      if (listEmpty) return localized(QStringLiteral("Cockpit OpenRouter Loading"));
      return std::nullopt;
    case Kind::idle: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace OpenRouterPickerItems
