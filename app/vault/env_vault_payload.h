// The plain text sealed in the vault file: {"vaults":[…]} with every vault in the store's order,
// as compact JSON, and, when any variable is held back from cards, "held": {vault id: [variable
// ids]} (SyncedNameHold; a reader that does not know it ignores it). Reading is all or nothing:
// one bad member anywhere refuses the whole payload.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

#include "vault/env_vault.h"
#include "vault/synced_name_hold.h"

namespace EnvVaultPayload {

struct Contents {
  QList<EnvVault> vaults;
  SyncedNameHold::HeldByVault held;
};

QByteArray encode(const QList<EnvVault>& vaults, const SyncedNameHold::HeldByVault& held = {});
// `now` stands in for dates a vault does not carry.
std::optional<QList<EnvVault>> decode(const QByteArray& json, const QDateTime& now);
// The vaults and the holds; a "held" member that is not an object of arrays of variable ids
// refuses the payload, so that a damaged hold never lets a held name through.
std::optional<Contents> decodeContents(const QByteArray& json, const QDateTime& now);

// Dates exactly as "yyyy-MM-ddTHH:mm:ssZ", in UTC, without fractions.
QString dateText(const QDateTime& time);
std::optional<QDateTime> dateFromText(const QString& text);
// Variable ids: written upper-case, 36 characters with hyphens; read in either case.
QString idText(const QUuid& id);
std::optional<QUuid> idFromText(const QString& text);

}  // namespace EnvVaultPayload
