// The fleet monitor's interface texts and the choices made from a row's data: lamp and row
// tooltips, the waiting line, the race's distance and clock line, group headings, the click rule
// and the one-line form of outside text (card names, projects, alert messages). Localised through
// LocalizationManager on every call, so a language switch shows at the next refresh. Main thread.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <Qt>
#include <optional>

#include "fleet/fleet_row.h"
#include "fleet/fleet_state.h"
#include "fleet/race_standing.h"

namespace FleetTexts {

QString lampHelp(FleetState state, int count);
QString alertLampHelp(int count);
QString stateTitle(FleetState state);
// The waiting line: the detail, else who holds the wait.
QString waitText(const FleetRow& row);
// The waiting line's symbol: the raised hand while our own panel holds the wait, else "terminal".
bool heldByPanel(const FleetRow& row);
QString waitHelp(const FleetRow& row);
QString rowHelp(const QString& name, bool selected);
// The token total, or "—" without a count.
QString tokensText(const RaceStanding& standing);
QString raceHelp(const RaceStanding& standing);
// "Fleet Race Leader", "=", "-<1%", "-12%"; none for an unknown gap.
std::optional<QString> distance(const RaceDelta& delta);
// The distance and the live clock of the latest turn, "·" between them only when both show.
QString raceLine(const RaceStanding& standing, const QDateTime& now);
// A click with Ctrl held opens the card in the cockpit; any other click floats it.
bool opensInCockpit(Qt::KeyboardModifiers modifiers);
// The group bar's colour: none for a missing or unreadable text.
std::optional<QColor> groupColor(const FleetRow& row);

}  // namespace FleetTexts
