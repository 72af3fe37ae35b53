// Keeps an agent card's model control up to date: resolves the card's vaults only when the vault
// store or the card's vault ids, model choice or choice base URL change (coalesced to one pass per
// turn of the event loop, never on the card's tick), hands the control a new value only when it
// differs, and sends picks to the card settings and configure to the vault window.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "gateways/card_model_menu_value.h"

class CardModelMenuButton;
class CardSettings;
class CockpitSession;
class QMenu;

struct UserStores;

class CardModelMenuBinding : public QObject {
  Q_OBJECT
 public:
  // `stores` (the user's workspaces, groups and vaults; none for a card outside the cockpit) decide
  // which gateway vault is in force; they outlive the binding.
  CardModelMenuBinding(CockpitSession* session, CardSettings* settings, const UserStores* stores,
                       CardModelMenuButton* button);

  // Resolves now and updates the control.
  void update();
  const CardModelMenuValue& value() const { return value_; }
  // How many resolutions ran (tests and the benchmark check that a tick runs none).
  int resolutions() const { return resolutions_; }
  // Whether the overflow menu gets the model submenu: a gateway vault is in force.
  bool hasCompactItems() const { return value_.shown(); }
  // Adds the "Cockpit Menu OpenRouter" submenu to `menu`, built from the catalogues now.
  void addCompactMenu(QMenu* menu) const;

  // Runs when the control starts or stops showing anything (the header places it).
  std::function<void()> onShownChanged;

  void choose(const ModelChoice& choice) const;
  void configureGateway() const;
  void configureOpenRouter() const;

 private:
  void schedule();

  QPointer<CockpitSession> session_;
  QPointer<CardSettings> settings_;
  const UserStores* stores_;
  QPointer<CardModelMenuButton> button_;
  CardModelMenuValue value_;
  int resolutions_ = 0;
  bool queued_ = false;
};
