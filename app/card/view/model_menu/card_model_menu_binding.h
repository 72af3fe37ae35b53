// Keeps an agent card's model control up to date from the card's one vault resolution (which
// resolves only when the vault store or the card's vault ids, model choice or choice base URL
// change, never on the card's tick), hands the control a new value only when it differs, and sends
// picks to the card settings and configure to the vault window.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "gateways/card_model_menu_value.h"

class CardModelMenuButton;
class CardSettings;
class CardVaultResolver;
class CockpitSession;
class QMenu;

class CardModelMenuBinding : public QObject {
  Q_OBJECT
 public:
  CardModelMenuBinding(CockpitSession* session, CardSettings* settings, CardVaultResolver* resolver,
                       CardModelMenuButton* button);

  // Updates the control from the resolution now.
  void update();
  const CardModelMenuValue& value() const { return value_; }
  // How many resolutions of the card ran (tests and the benchmark check that a tick runs none).
  int resolutions() const;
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
  QPointer<CockpitSession> session_;
  QPointer<CardSettings> settings_;
  QPointer<CardVaultResolver> resolver_;
  QPointer<CardModelMenuButton> button_;
  CardModelMenuValue value_;
};
