// What a card opened from another agent card (a fork, a handoff) takes from it: its vaults, model
// choice and launch group, as a plain agent card without supervision. The folder and name are the
// caller's.
#pragma once

#include <QString>

#include "card/cockpit_session.h"

CockpitSession::Creation carriedAgentCreation(const CockpitSession& origin, const QString& cwd, const QString& name);
