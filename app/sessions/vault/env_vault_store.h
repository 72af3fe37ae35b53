// The environment vaults and their resolution for a card. This first form keeps the vaults in
// memory and applies the switched-on variables of the card's own vaults, in the card's order,
// refusing reserved and invalid names; global, project, group and model-choice levels come with
// the vault store itself.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "sessions/gateways/model_choice.h"
#include "sessions/vault/env_resolver.h"
#include "sessions/vault/env_vault.h"

class EnvVaultStore : public QObject {
  Q_OBJECT
 public:
  struct Resolution {
    EnvResolver::Outcome outcome;
  };

  static EnvVaultStore& shared();
  explicit EnvVaultStore(QObject* parent = nullptr) : QObject(parent) {}

  const QList<EnvVault>& vaults() const { return vaults_; }
  void setVaults(const QList<EnvVault>& vaults);

  // Later levels override earlier ones; never fails.
  Resolution resolve(const QString& cwd, const std::optional<QString>& groupId,
                     const QStringList& sessionVaultIds, const ModelChoice& modelChoice,
                     const std::optional<QString>& modelChoiceBaseURL) const;

 Q_SIGNALS:
  void changed();

 private:
  QList<EnvVault> vaults_;
};
