// What a worktree row of the navigator says about itself: its hover hint (branch, integration
// into the base, standing against the base and the upstream, uncommitted changes, a lost folder,
// changes seen at an interval only)
// and, for the primary worktree, its count of uncommitted changes as trailing text. Pure
// functions of one row and the interface's texts.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "navigation/model/navigator_row.h"
#include "navigation/model/worktree_integration_state.h"

namespace WorktreeHintTexts {

// The hint's lines joined by line breaks; empty when there is none.
QString hint(const NavigatorRow& row);
// The primary worktree's dirty count; none for every other row.
std::optional<QString> meta(const NavigatorRow& row);
// The line for one integration state, naming `base` (or the unknown-base text).
QString integrationLine(const WorktreeIntegrationState& state, const std::optional<QString>& base);
// The lines for the base, the upstream and uncommitted changes.
QStringList syncLines(const NavigatorRow& row);

}  // namespace WorktreeHintTexts
