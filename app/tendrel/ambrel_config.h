// A card's supervisor configuration. A configuration that differs from `off` in any field makes
// the card supervised (`isExperiment`).
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <optional>

struct AmbrelConfig {
  bool forceFiveMinute = false;
  std::optional<QString> model;
  std::optional<QString> effort;
  std::optional<qint64> contextBudgetTokens;
  bool disableAutoMemory = false;
  QStringList disabledMcpServers;

  // The context budgets a configuration may pick from, ascending.
  static constexpr std::array<qint64, 10> autocompactCandidates{60000,  100000, 150000, 180000, 200000,
                                                                350000, 500000, 700000, 900000, 1000000};
  static constexpr qint64 fallbackBudget = 60000;

  static AmbrelConfig off() { return {}; }
  // What the start buttons propose: "claude-opus-5" at medium effort, the largest budget that
  // model allows, auto memory off. Computed at each read, since it follows the model windows.
  static AmbrelConfig standard();
  bool isOff() const { return *this == off(); }
  bool isExperiment() const { return !isOff(); }

  // forceFiveMinute, disableAutoMemory and disabledMcpServers always; the others when present.
  QJsonObject toJson() const;
  // Each key read on its own (missing, null or mistyped: its `off` value); none when not an object.
  static std::optional<AmbrelConfig> fromJson(const QJsonValue& value);

  bool operator==(const AmbrelConfig&) const = default;
};

// All six fields, so that equal configurations hash equally.
size_t qHash(const AmbrelConfig& config, size_t seed = 0) noexcept;
