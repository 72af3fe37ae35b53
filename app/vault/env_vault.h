// One vault: a named, ordered list of environment variables, with the template it was made from.
#pragma once

#include <QDateTime>
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

#include "vault/env_var.h"
#include "vault/vault_kind.h"

struct EnvVault {
  QString id;  // made once from the name; a rename keeps it
  QString name;
  std::optional<QString> colorHex;  // hexadecimal digits without "#"
  bool isGlobal = false;            // applies to every card
  std::optional<VaultKind> kind;
  QList<EnvVar> vars;  // the user's order
  QDateTime createdAt;
  QDateTime updatedAt;

  // The switched-on variables, in order.
  QList<EnvVar> enabledVars() const;
  // Kind openRouter, gateway, bedrock or vertex.
  bool isGatewayKind() const { return VaultKinds::isGateway(kind); }

  // Every field; ids and names compare with canonically equivalent forms equal.
  bool operator==(const EnvVault& other) const;

  // Compact JSON; colorHex and kind only when present; dates as "yyyy-MM-ddTHH:mm:ssZ".
  QByteArray toJson() const;
  // Needs id and name; isGlobal, vars, colorHex and kind may be missing or null, and a missing date
  // is `now`. A member of the wrong type, a bad date or a bad variable refuses the vault; a kind
  // that names no case is no kind.
  static std::optional<EnvVault> fromJson(const QJsonValue& value, const QDateTime& now);
};
