// The card's top row: program icon (agents), selection box, favourite star, the name (a click
// copies it) with its rename button or the rename field, the bell and scratchpad buttons, the
// strip of bar menus of wide cards, the overflow menu of narrow cards and the window controls
// (compact restart, forks, full view, close). The name is elided before any item goes: a card
// whose width class leaves the name less than its shortest form shows the next narrower class's
// items (a wide one gathers its bar menus into the overflow menu). The row is the card's handle: a
// drag past the platform's distance moves the card, a double click toggles its full view. Main
// thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "cockpit/card_view_parts.h"

class CardHeaderControls;
class IconButton;
class CardScratchpad;
class CardNameLabel;
class CockpitSession;
class LiveMatching;
class QCheckBox;
class QLineEdit;
class QMenu;
class SessionProgramIcon;
class CardModelMenuBinding;
class CardModelMenuButton;

class CockpitCardHeader : public QWidget {
  Q_OBJECT
 public:
  CockpitCardHeader(CockpitSession* session, const CardViewParts& parts, CardScratchpad* scratchpad = nullptr,
                    QWidget* parent = nullptr);

  void setWidthClass(std::optional<double> width);
  void setLook(bool supervised, bool cold);
  // Recomputes every item from the session and the cockpit's parts.
  void refresh();

  // The live agent session's name when its messaging socket exists.
  static std::optional<QString> address(const CockpitSession& session, const LiveMatching& live);
  static std::optional<QString> renameTarget(const CockpitSession& session, const LiveMatching& live);
  static bool renamable(const CockpitSession& session, const LiveMatching& live);

  // Start rename: the field opens with the display name.
  void startRename();
  bool renaming() const { return renaming_; }
  // Return in the field.
  void confirmRename();
  void cancelRename();
  // Copies the address, else the display name, with vault secrets masked.
  void copyName();
  // The overflow menu as it would open now; the caller owns it.
  QMenu* buildOverflowMenu(QWidget* parent) const;
  // The ellipsis has items (decided from the values shown, never by building the menu).
  bool temOverflow() const;

  // The items shown now, by name: "icon", "checkbox", "star", "name", "address", "rename",
  // "field", "bell", "scratchpad", "links", "model", "overflow", "apply", "fork", "focus", "close".
  QStringList shownItems() const;
  QLineEdit* renameField() const { return field_; }
  CardNameLabel* nameLabel() const { return name_; }
  IconButton* renameButton() const { return rename_; }
  IconButton* focusButton() const { return focus_; }
  IconButton* closeButton() const { return close_; }
  IconButton* overflowButton() const { return overflow_; }
  IconButton* star() const { return star_; }
  // The model control of an agent card (null on shell cards) and what keeps it up to date.
  CardModelMenuButton* modelMenu() const;
  CardModelMenuBinding* modelMenuBinding() const;
  // The bell, scratchpad, strip, fork and restart controls.
  CardHeaderControls* controls() const { return controls_; }
  QCheckBox* checkbox() const { return checkbox_; }

  std::function<void()> onToggleFullView;
  std::function<void()> onClose;
  // A restart control was pressed: the card asks for its apply confirmation.
  std::function<void()> onApply;
  // Runs just before the drag loop, and when it returns.
  std::function<void()> onDragStart;
  std::function<void()> onDragEnd;

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build(CardScratchpad* scratchpad);
  void applyItems();
  void beginDrag();
  QPixmap dragPreview() const;
  void toggleSelected(bool on);
  void openOverflow();

  QPointer<CockpitSession> session_;
  CardViewParts parts_;
  std::optional<double> width_;
  // The width class shown: the one the width asks for, or a narrower one where its items leave
  // the name no room.
  bool shownWide_ = true;
  bool shownTiny_ = false;
  bool supervised_ = false;
  bool cold_ = false;
  bool renaming_ = false;
  QString novoNome_;
  std::optional<QPoint> pressAt_;
  SessionProgramIcon* icon_ = nullptr;
  QCheckBox* checkbox_ = nullptr;
  IconButton* star_ = nullptr;
  CardNameLabel* name_ = nullptr;
  IconButton* rename_ = nullptr;
  QLineEdit* field_ = nullptr;
  CardHeaderControls* controls_ = nullptr;
  IconButton* overflow_ = nullptr;
  IconButton* focus_ = nullptr;
  IconButton* close_ = nullptr;
};
