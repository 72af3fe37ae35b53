// A button showing one symbol, drawn as its look says (IconButtonLook) in each state: at rest,
// under the pointer, active (a toggle that is on; its active symbol, when it has one, replaces
// the symbol) and disabled. The help is its tooltip; `onClick` runs on each click.
//
// Tab reaches it, a click does not give it the focus (the terminal or field the user types in keeps
// it), and Space or Return clicks it; while focused from the keyboard it draws the kit's focus ring
// (FocusRing) inside its shape. Arrow keys go on to the surface it sits on.
//
// A press inside it is its own, with any mouse button, so that nothing under it reacts; a quick
// second click is another click, never a double click of what it sits on. It is hovered from the
// pointer's entering to its leaving, or until it hides (Qt sends no leave then); a look with a hover
// ease turns its colours over that time, and a hide drops them at once.
//
// Main thread only.
#pragma once

#include <QAbstractButton>
#include <functional>
#include <optional>

#include "kit/widgets/focus_ring.h"
#include "kit/widgets/icon_button_look.h"

class NavigatorHintModifier;
class NavigatorPointerModifier;
class QVariantAnimation;

class IconButton : public QAbstractButton {
  Q_OBJECT
 public:
  // The round look.
  IconButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);
  IconButton(const QString& symbol, const QString& help, IconButtonLook look, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  void setSymbol(const QString& symbol);
  void setActiveSymbol(const std::optional<QString>& symbol);
  // The symbol drawn now.
  QString shownSymbol() const;
  bool isActive() const { return active_; }
  void setActive(bool active);
  const IconButtonLook& look() const { return look_; }
  void setLook(IconButtonLook look);
  // Reports hover to the navigator's hint centre as the control hint `id` (nothing while `text` is
  // empty). A button with a hint closes any open hint at once when clicked, before `onClick`.
  void setHint(const QString& id, const QString& text);
  QString hintId() const;
  bool hovering() const { return hovering_; }
  // How far the hovered colours have come in: 1 while hovered and 0 otherwise, in between while a
  // look's hover eases.
  qreal hoverAmount() const;
  // The colours it paints now; transparent for no ground.
  QColor ink() const;
  QColor ground() const;

  std::function<void()> onClick;

  QSize sizeHint() const override { return {look_.side, look_.side}; }

 protected:
  bool event(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void applyLook();
  void runClick();
  void setHovering(bool hovering);
  // `rest` turned towards `hovered` as far as the hover has come.
  QColor eased(const PaintColor& rest, const PaintColor& hovered) const;

  QString symbol_;
  std::optional<QString> activeSymbol_;
  IconButtonLook look_;
  bool active_ = false;
  bool hovering_ = false;
  FocusRing::Tracker focusRing_;
  QVariantAnimation* hoverEase_ = nullptr;  // made for a look that eases its hover
  NavigatorPointerModifier* hand_ = nullptr;
  NavigatorHintModifier* hint_ = nullptr;
};
