// The variables a vault sync brings that no card receives yet: those whose name carries a mark
// (it changes how programs start or sends the agent's requests elsewhere, LaunchAlteringNames)
// and that this machine did not already hold as allowed with the same name and value. The user
// allows them once, in the vault window; a value the user writes here is the user's own. Holds
// are kept by variable id, per vault. Pure; any thread.
#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "vault/env_vault.h"

namespace SyncedNameHold {

// The held variable ids of one vault.
using Held = QSet<QUuid>;
// The holds of every vault, by canonical vault id (VaultText::canonical).
using HeldByVault = QMap<QString, Held>;

// The holds of `arriving`, a version of a vault that came by sync, given the version this
// machine has of it (`here`, none for a vault new here) and the holds it had: every variable
// with a marked name, but those `here` holds, unheld, with the same name and value.
Held arriving(const EnvVault& arriving, const std::optional<EnvVault>& here, const Held& heldHere);
// `vault` without the held variables whose name still carries a mark: what cards receive. While a
// held name sends the agent's requests elsewhere (a gateway's base URL, a proxy), none of the
// vault's variables reach a card, so that its tokens never go to another endpoint than its own.
EnvVault released(const EnvVault& vault, const Held& held);
// The names of those variables, each once, in the vault's order.
QStringList heldKeys(const EnvVault& vault, const Held& held);
// `held` without the ids `vault` no longer holds.
Held within(const EnvVault& vault, const Held& held);

}  // namespace SyncedNameHold
