// A card's supervisor configuration. A configuration that differs from `off` in any field makes
// the card supervised (`isExperiment`).
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

struct AmbrelConfig {
  bool forceFiveMinute = false;
  std::optional<QString> model;
  std::optional<QString> effort;
  std::optional<qint64> contextBudgetTokens;
  bool disableAutoMemory = false;
  QStringList disabledMcpServers;

  static AmbrelConfig off() { return {}; }
  bool isOff() const { return *this == off(); }
  bool isExperiment() const { return !isOff(); }

  // forceFiveMinute, disableAutoMemory and disabledMcpServers always; the others when present.
  QJsonObject toJson() const;
  // Each key read on its own (missing or mistyped: its `off` value); none when not an object.
  static std::optional<AmbrelConfig> fromJson(const QJsonValue& value);

  bool operator==(const AmbrelConfig&) const = default;
};
