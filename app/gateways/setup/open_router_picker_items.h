// The items and status line of the OpenRouter model picker: the current id first when the
// catalogue lacks it, then the catalogue's models labelled without their vendor prefix; and the
// catalogue's state as the line under it when there is something to report. Pure apart from the
// interface texts; main thread.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "gateways/open_router_catalog.h"

namespace OpenRouterPickerItems {

struct Item {
  QString label;
  QString value;
  bool operator==(const Item&) const = default;
};

// The text after the first ": " (possibly empty), else the whole name.
QString labelCut(const QString& name);
QList<Item> items(const QList<OpenRouterModel>& models, const QString& selecionado);
// "Cockpit OpenRouter Stale List" for the built-in list, "... Failed" with the message, "...
// Loading" while loading an empty list; none otherwise.
std::optional<QString> estado(const OpenRouterCatalog::State& state, bool listEmpty);

}  // namespace OpenRouterPickerItems
