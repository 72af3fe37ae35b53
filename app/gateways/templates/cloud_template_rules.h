// The rules of the cloud vault setup form over the Bedrock and Vertex templates: when a vault may
// be made or tested, which pasted keys the form takes and which it names as another provider's,
// and the pairs the new vault holds. Pure functions; any thread.
#pragma once

#include <QStringList>

#include "vault/cloud_setup_form.h"
#include "vault/env_var.h"

namespace CloudTemplateRules {

// Store unlocked, and a Bedrock form, or a Vertex form whose project is not blank (spaces and
// tabs trimmed).
bool podeCriar(const CloudSetupForm& form, bool storeReady);
// The form's provider's managed keys less the two provider switches, in template order.
QStringList chavesAceitas(VaultKind kind);
// The other provider's managed keys not accepted here, then ANTHROPIC_BASE_URL and
// ANTHROPIC_AUTH_TOKEN.
QStringList chavesDoOutroProvedor(VaultKind kind);
// The new vault's pairs, in template order: the switch, the trimmed region, credentials or
// project fields when not blank (a Vertex region defaults to "global"), then the models as typed
// when not empty.
EnvPairList paresDoMolde(const CloudSetupForm& form);
// The provider's default vault name key: "Bedrock Vault Default Name" or "Vertex Vault Default Name".
QString defaultNameKey(VaultKind kind);

}  // namespace CloudTemplateRules
