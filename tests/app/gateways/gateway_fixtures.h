// Small vaults for the gateway tests (a kind and a list of variables, switched-off ones marked
// by a leading "-" on the key), and the ids of a list of vaults or presets.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>

#include "vault/env_vault.h"

inline EnvVault vaultOf(const QString& id, std::optional<VaultKind> kind,
                        std::initializer_list<std::pair<const char*, const char*>> vars = {}) {
  EnvVault vault;
  vault.id = id;
  vault.name = id;
  vault.kind = kind;
  for (const auto& [key, value] : vars) {
    EnvVar var;
    QString name = QString::fromUtf8(key);
    var.isEnabled = !name.startsWith(QLatin1Char('-'));
    if (!var.isEnabled) name.remove(0, 1);
    var.key = name;
    var.value = QString::fromUtf8(value);
    vault.vars.append(var);
  }
  return vault;
}

inline QStringList keysOf(const EnvVault& vault) {
  QStringList keys;
  for (const EnvVar& var : vault.vars) keys.append(var.key);
  return keys;
}

template <typename T>
QStringList idsOf(const QList<T>& items) {
  QStringList ids;
  for (const T& item : items) ids.append(item.id);
  return ids;
}
