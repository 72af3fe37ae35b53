// What the session-query ops read of one cockpit card: identity, names, where it runs, whether it
// is a drawer shell under another card, its bound note, and the live agent session the cockpit
// resolved for it. A snapshot built on the main thread for one request.
#pragma once

#include <QString>
#include <QUuid>
#include <optional>

struct CockpitCardFacts {
  QUuid id;
  QString cwd;
  QString requestedName;
  std::optional<QString> localName;
  std::optional<QUuid> parentSessionId;
  bool isShell = false;
  bool running = false;
  std::optional<QString> noteId;
  std::optional<QString> resolvedSessionId;  // the live session the cockpit matched to the card

  // The name the user gave the card, else the one it was created with.
  QString displayName() const { return localName ? *localName : requestedName; }
};
