// The complete environment of a card's process: the app's own, the card's vault variables, the
// supervisor flags, the terminal type and a UTF-8 locale, without the variables by which an agent
// marks the processes it runs itself. A shell card's bash also marks where its prompt starts.
#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tendrel/ambrel_config.h"
#include "card/cockpit_program.h"

namespace AgentEnvironment {

// Bash's PROMPT_COMMAND for a shell card, before any inherited one: it puts the prompt mark
// (OSC 133;A) in front of PS1 unless PS1 holds one already, so that the terminal knows where the
// prompt starts and leaves its rows to bash's redraw after a resize. A startup file that sets
// PROMPT_COMMAND anew (rather than adding to it) leaves the prompt unmarked, as it was.
const QString& promptMarkCommand();

// The inherited agent-identity names, removed whatever the inputs give them.
const QStringList& identityNames();

// The environment as a map, from `base` (the app's own environment by default).
QMap<QString, QString> build(const CockpitProgram& program, const QMap<QString, QString>& extra,
                             const AmbrelConfig& ambrel,
                             const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment());
// The same as "NAME=value" strings, in no particular order.
QStringList strings(const QMap<QString, QString>& environment);

}  // namespace AgentEnvironment
