// A card's model choice: a gateway model (with its context window when known), automatic, or
// the agent's native choice. Stored as one string, its storage key.
#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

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
  static ModelChoice fromStorageKey(const QString& key);
  QJsonValue toJson() const { return storageKey(); }
  // None only when the value is not a string.
  static std::optional<ModelChoice> fromJson(const QJsonValue& value);

  bool operator==(const ModelChoice&) const = default;
};
