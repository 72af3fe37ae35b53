// What a vault opened from a file brings, as the dotenv import's rows: one record per variable,
// in the vault's order, so that the marks, the ticks and the question before importing a name that
// changes how programs start are the import's own (EnvImportRows). A variable whose key is no
// usable name (an empty key among them) is a refused record, shown as the key and "=", never
// with its value, and never imported. Pure functions; any thread.
#pragma once

#include <QList>

#include "vault/env_dotenv_parser.h"
#include "vault/env_import_rows.h"
#include "vault/env_vault.h"

namespace OpenedVaultRows {

// One record per variable of `vault`, numbered from 1; values are never flagged as expansions,
// since a vault's values are taken as they stand.
QList<EnvDotenvParser::Line> lines(const EnvVault& vault);
// Whether the vault brings a name to decide on before it joins the store: one that carries a mark
// (it changes how programs start or sends the agent's requests elsewhere), or a key that is no
// usable name.
bool needsReview(const EnvVault& vault);
// `vault` with only the variables of the ticked records, in their order.
EnvVault chosen(const EnvVault& vault, const EnvImportRows::Ticks& ticks);
// Every record ticked, the names that change how programs start too.
EnvImportRows::Ticks allTicked(const EnvVault& vault);

}  // namespace OpenedVaultRows
