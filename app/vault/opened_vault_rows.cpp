#include "vault/opened_vault_rows.h"

#include "vault/env_resolver.h"
#include "vault/launch_altering_names.h"

namespace OpenedVaultRows {

QList<EnvDotenvParser::Line> lines(const EnvVault& vault) {
  QList<EnvDotenvParser::Line> result;
  result.reserve(vault.vars.size());
  for (qsizetype i = 0; i < vault.vars.size(); ++i) {
    const EnvVar& var = vault.vars[i];
    EnvDotenvParser::Line line{int(i) + 1, var.key + u'=', EnvDotenvParser::Entry{var.key, var.value, false}};
    if (!EnvResolver::isValidName(var.key))
      line.outcome = EnvDotenvParser::Failure{EnvDotenvParser::Failure::Case::invalidName, var.key};
    result.append(std::move(line));
  }
  return result;
}

bool needsReview(const EnvVault& vault) {
  for (const EnvVar& var : vault.vars)
    if (!EnvResolver::isValidName(var.key) || LaunchAlteringNames::marked(var.key)) return true;
  return false;
}

EnvVault chosen(const EnvVault& vault, const EnvImportRows::Ticks& ticks) {
  EnvVault result = vault;
  result.vars.clear();
  for (qsizetype i = 0; i < vault.vars.size(); ++i) {
    const EnvVar& var = vault.vars[i];
    if (EnvResolver::isValidName(var.key) && ticks.ticked(int(i), var.key)) result.vars.append(var);
  }
  return result;
}

EnvImportRows::Ticks allTicked(const EnvVault& vault) {
  EnvImportRows::Ticks ticks;
  for (qsizetype i = 0; i < vault.vars.size(); ++i) ticks.marcadas.insert(int(i));
  return ticks;
}

}  // namespace OpenedVaultRows
