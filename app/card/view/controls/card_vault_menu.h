// A card's vault menu: the vaults its project and team already give it (inert), the vaults it may
// switch on for itself, the one gateway vault it uses (an exclusive pick), and the vault window.
// Filled when the menu opens, from the card's one vault resolution and the vault store then; a
// choice goes to the card settings, which persist it and ask for a restart where it is needed.
//
// Main thread only. A vault deleted while the menu is open leaves its items acting on ids alone.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class CardSettings;
class CardVaultResolver;
class EnvVaultStore;
class CockpitSession;
class QMenu;

class CardVaultMenu : public QObject {
  Q_OBJECT
 public:
  CardVaultMenu(CockpitSession* session, CardSettings* settings, CardVaultResolver* resolver, QObject* parent);

  // The vault store holds a vault that is not global: the menu has something to offer.
  bool hasChoices() const;
  // "always" while the card has a vault of its own switched on, else the tertiary tone.
  QColor tint() const;
  void fill(QMenu* menu) const;
  // The gateway pick: `id` becomes the card's only gateway vault among `gateways` ids; none
  // switches them all off. A gateway switched off for it is told by toast.
  void trocarGateway(const std::optional<QString>& id) const;

 private:
  void addInherited(QMenu* menu, const QString& title, const QStringList& ids) const;
  void addToggles(QMenu* menu) const;
  void addGatewayPicker(QMenu* menu) const;
  // The vault store the resolution reads; none for a card outside the cockpit.
  EnvVaultStore* vaults() const;

  QPointer<CockpitSession> session_;
  QPointer<CardSettings> settings_;
  QPointer<CardVaultResolver> resolver_;
};
