// The environment names that change how programs start rather than what they work on: where
// commands and libraries are looked up, which code every process preloads, the start-up files
// and options of shells and interpreters, the commands and settings git runs with, the pagers and
// editors programs hand text to, and the settings folders the agent and other tools read. A vault
// that set one would change every agent and shell started with it, so imports leave them out
// unless the user ticks them. The one list. Pure.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace LaunchAlteringNames {

// A family of names: every name that starts with `text`, in the case the reading program uses.
struct Prefix {
  QString text;
  Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
};

// Names matched exactly (case-sensitive, as the environment is).
const QStringList& exact();
// The dynamic loader's LD_ family, git's numbered setting pairs and npm's settings (which npm
// reads whatever their case).
const QList<Prefix>& prefixes();
bool contains(const QString& key);

}  // namespace LaunchAlteringNames
