// The cockpit-store commands of a supervised launch: `preflight DIR [--model M]` asks for a
// supervised card in DIR and prints what its preflight sheet would show (the hazards, the warm
// cards it could fork and the folder's context audit); `confirm [--fork N]` starts it, fresh or
// as a fork of card N.
#pragma once

#include <QString>
#include <QStringList>

class CockpitStore;

namespace PreflightCommands {

// False for a command it does not know or whose arguments do not fit.
bool run(CockpitStore& store, const QString& command, const QStringList& words);

}  // namespace PreflightCommands
