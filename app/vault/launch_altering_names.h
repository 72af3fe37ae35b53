// The environment names that change how programs start rather than what they work on: where
// commands and libraries are looked up, which code every process preloads, and the start-up files
// and options of shells and interpreters. A vault that set one would change every agent and shell
// started with it, so imports leave them out unless the user ticks them. The one list. Pure.
#pragma once

#include <QString>
#include <QStringList>

namespace LaunchAlteringNames {

// Names matched exactly (case-sensitive, as the environment is).
const QStringList& exact();
// Prefixes: every name that starts with one (the dynamic loader's LD_ family).
const QStringList& prefixes();
bool contains(const QString& key);

}  // namespace LaunchAlteringNames
