// A card's bell: "bell.fill" in the accent colour while any of the card's notification channels is
// on, else "bell" in the card's idle tint, with the help saying which. Given the card's channel
// choice, a click opens the channels popover under the button (a click while it shows leaves it
// open); without one, the card's channel items as a menu, filled by `fillChannels` when it opens.
// It follows the finish notices' channels itself.
//
// Main thread only. Does nothing once its card or the finish notices are gone.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CardChannelChoice;
class CardMegaphoneChannels;
class CockpitSession;
class FinishNotices;
class QMenu;

class CardMegaphoneButton : public QWidget {
  Q_OBJECT
 public:
  CardMegaphoneButton(CockpitSession* session, FinishNotices* store, const QColor& idleTint, QWidget* parent = nullptr);

  void setIdleTint(const QColor& tint);
  // Any channel of the card is on.
  bool lit() const;
  QString symbol() const;
  QColor shownColor() const;

  // Empties the menu and fills it now; what a press shows.
  QMenu* prepareMenu();
  QMenu* menu() const { return menu_; }

  std::function<void(QMenu*)> fillChannels;

  // The choice the popover edits; set, a click opens the popover instead of the menu.
  void setChoice(CardChannelChoice* choice);
  bool showingChannels() const;
  CardMegaphoneChannels* popover() const { return popover_; }
  // What a click does: the popover (or the menu) opens under the button.
  void openChannels();

  QSize sizeHint() const override { return {19, 15}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void refresh();

  QPointer<CockpitSession> session_;
  QPointer<FinishNotices> store_;
  QColor idleTint_;
  bool lit_ = false;
  QMenu* menu_ = nullptr;
  QPointer<CardChannelChoice> choice_;
  CardMegaphoneChannels* popover_ = nullptr;
  ClickPress click_;
};
