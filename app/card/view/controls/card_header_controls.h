// The controls on the right of a card's header: the bell and the scratchpad buttons, the strip of
// bar menus (restart, vaults, model, review, input and output links), the compact restart and the
// fork menu of the window controls, and the overflow menu that gathers them on narrow cards. It
// owns the card's one vault resolution and the pieces each control acts through.
//
// What shows follows the signals of what it reads (the card's vault resolution, state and
// selection, the links, the forkable set, who can review, the card's channels), coalesced to one
// pass per turn of the event loop and handed to the header through `onInputsChanged`; a tick that
// changes none of them costs nothing here. Menus are filled only when they open.
//
// Main thread only. Does nothing once the card or the cockpit's parts are gone.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "cockpit/card_view_parts.h"

class CardApplyButton;
class CardBarMenuButton;
class CardForkControls;
class CardLinkBadge;
class CardLinkBadgesLog;
class CardMegaphoneButton;
class CardMegaphoneItems;
class CardModelMenuBinding;
class CardModelMenuButton;
class CardScratchpadBar;
class CardVaultMenu;
class CardVaultResolver;
class CockpitSession;
class QMenu;
class QWidget;

namespace CardOverflowMenu {
struct Entries;
}

class CardHeaderControls : public QObject {
  Q_OBJECT
 public:
  // What the header decides from its width class and look.
  struct Look {
    bool wide = true;
    bool tiny = false;
    bool supervised = false;
    QColor secondary;
    QColor tertiary;
  };

  CardHeaderControls(CockpitSession* session, const CardViewParts& parts, QWidget* header);

  // The scratchpad buttons' way to the card's note and capture sheets.
  std::function<void()> onOpenNotes;
  std::function<void(const QString& text)> onCapture;

  // The header's pieces, placed by the header: the bell and scratchpad group, the strip, and the
  // compact restart and fork menu of the window controls.
  QWidget* barGroup() const { return barGroup_; }
  QWidget* strip() const { return strip_; }
  CardApplyButton* compactApply() const { return compactApply_; }
  CardBarMenuButton* forkMenu() const { return forkMenu_; }
  // A button of the header whose place the card's links line tells, as `field`.
  void watchButton(const QString& field, QWidget* button);

  // Shows what the card's width class and look call for now.
  void refresh(const Look& look);
  // Whether a narrow card's ellipsis has items, from the values shown now and the header's own.
  bool temOverflow(bool tiny, bool favoriteKey, bool renameTarget) const;
  // Fills the overflow menu; the header's own items and the card's width class and look come in
  // `entries`.
  void fillOverflow(QMenu* menu, CardOverflowMenu::Entries entries) const;

  // The card runs, its environment is known and what it resolves to now differs from it.
  bool needsRestart() const;
  // Asks for the apply confirmation.
  std::function<void()> onApply;
  // Runs once per pass in which an input of the controls changed.
  std::function<void()> onInputsChanged;

  CardVaultResolver* resolver() const { return resolver_; }
  CardVaultMenu* vaultMenu() const { return vaultMenu_; }
  CardForkControls* forks() const { return forks_; }
  CardMegaphoneItems* megaphoneItems() const { return megaphone_; }
  CardMegaphoneButton* bell() const { return bell_; }
  CardScratchpadBar* scratchpadBar() const { return scratchpadBar_; }
  CardApplyButton* vaultApply() const { return vaultApply_; }
  CardBarMenuButton* keyMenu() const { return keyMenu_; }
  CardBarMenuButton* reviewMenu() const { return reviewMenu_; }
  CardLinkBadge* inputMenu() const { return inputMenu_; }
  CardLinkBadge* outputMenu() const { return outputMenu_; }
  CardModelMenuButton* modelMenu() const { return modelMenu_; }
  CardModelMenuBinding* modelMenuBinding() const { return modelBinding_; }

 private:
  void buildBarGroup(QWidget* header);
  void buildStrip(QWidget* header);
  void buildWindowControls(QWidget* header);
  void connectInputs();
  void schedule();
  void refreshLinks();
  bool podeRevisar() const;

  QPointer<CockpitSession> session_;
  CardViewParts parts_;
  CardVaultResolver* resolver_ = nullptr;
  CardVaultMenu* vaultMenu_ = nullptr;
  CardForkControls* forks_ = nullptr;
  CardMegaphoneItems* megaphone_ = nullptr;
  QWidget* barGroup_ = nullptr;
  CardMegaphoneButton* bell_ = nullptr;
  CardScratchpadBar* scratchpadBar_ = nullptr;
  QWidget* strip_ = nullptr;
  CardApplyButton* vaultApply_ = nullptr;
  CardBarMenuButton* keyMenu_ = nullptr;
  CardModelMenuButton* modelMenu_ = nullptr;
  CardModelMenuBinding* modelBinding_ = nullptr;
  CardBarMenuButton* reviewMenu_ = nullptr;
  CardLinkBadge* inputMenu_ = nullptr;
  QWidget* linkDivider_ = nullptr;
  CardLinkBadge* outputMenu_ = nullptr;
  CardLinkBadgesLog* linksLog_ = nullptr;
  CardApplyButton* compactApply_ = nullptr;
  CardBarMenuButton* forkMenu_ = nullptr;
  bool queued_ = false;
};
