// The fixed catalogue of known model gateways a new gateway vault starts from: gateway servers on
// this machine, vendors with an Anthropic-compatible endpoint, and the providers that have a setup
// sheet of their own. Data only: no secrets, never persisted, never changed at run time.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "vault/vault_kind.h"

struct GatewayPreset {
  // How a preset is set up.
  struct Family {
    enum class Kind { unsupported, ownSheet, local, remote };
    Kind kind = Kind::remote;
    QString motivo;                     // unsupported: the reason shown to the user
    std::optional<VaultKind> vaultKind;  // ownSheet: none = the OpenRouter sheet, else that cloud's sheet

    static Family unsupported(const QString& motivo) { return {Kind::unsupported, motivo, std::nullopt}; }
    static Family ownSheet(std::optional<VaultKind> kind) { return {Kind::ownSheet, {}, kind}; }
    static Family local() { return {Kind::local, {}, std::nullopt}; }
    static Family remote() { return {Kind::remote, {}, std::nullopt}; }
    bool operator==(const Family&) const = default;
  };

  QString id;
  QString name;                    // shown as is
  std::optional<QString> baseURL;  // none for presets set up by their own sheet
  Family family;
  std::optional<QString> noteKey;  // localisation key of the note under the preset

  // The ten presets in display order.
  static const QList<GatewayPreset>& all();
  // The presets whose name, or else id, contains the trimmed query, case-insensitively, in table
  // order; a blank query gives them all. Base URLs and notes are not searched.
  static QList<GatewayPreset> matching(const QString& query);

  bool operator==(const GatewayPreset&) const = default;
};
