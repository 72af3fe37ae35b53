// A card's model choice for a session that runs through a gateway-kind vault: a gateway model
// (with its context window when known), automatic (the vaults decide), or native (no gateway-kind
// vault applies). Stored as one string, its storage key.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "vault/env_vault.h"

struct ModelChoice {
  enum class Kind { openRouter, automatic, native };
  Kind kind = Kind::automatic;
  QString id;                          // openRouter only
  std::optional<qint64> contextWindow;  // openRouter only

  static ModelChoice automatic() { return {}; }
  static ModelChoice native() { return {Kind::native, {}, std::nullopt}; }
  static ModelChoice openRouter(const QString& id, std::optional<qint64> window = std::nullopt) {
    return {Kind::openRouter, id, window};
  }

  // "automatic", "native", or "or:<id>" with "|<window>" when the window is known.
  QString storageKey() const;
  // Never fails. After "or:" the text is split at its last "|": the tail is the window only when
  // it is an optional sign and ASCII digits that fit 64 bits, else the whole rest is the id (gateway
  // aliases are free text and may hold "|"). Empty pieces are left out; nothing left: automatic.
  static ModelChoice fromStorageKey(const QString& key);
  QJsonValue toJson() const { return storageKey(); }
  // None only when the value is not a string.
  static std::optional<ModelChoice> fromJson(const QJsonValue& value);

  // The vaults in force under this choice: native drops every gateway-kind vault, order kept.
  QList<EnvVault> applicable(const QList<EnvVault>& vaults) const;
  // The card-level variables: ANTHROPIC_MODEL for a gateway model, and
  // CLAUDE_CODE_MAX_CONTEXT_TOKENS when its window is above 0.
  QMap<QString, QString> cardPairs() const;

  bool operator==(const ModelChoice&) const = default;
};
