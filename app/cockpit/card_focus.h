// Which card has the keyboard and how it moves: the active terminal, the selection and selection
// mode, the order and columns the grid shows (keyboard moves follow them), the Alt-scroll overlay,
// and the hand-off of the keyboard to a card's terminal view.
//
// Main thread only. Every property notifies only when an assignment changes it. The hand-off is
// tried on later turns of the event loop, a few times, while the card lives.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

#include "card/terminal_focus.h"

class CardRegistry;
class CockpitSession;
class CardTerminal;

class CardFocus : public QObject {
  Q_OBJECT
 public:
  // A keyboard move to a neighbouring card.
  enum class Move { left, right, up, down };
  static constexpr int kKeyboardTries = 3;

  explicit CardFocus(CardRegistry& registry, QObject* parent = nullptr);

  // Hands the keyboard to the view on screen of a card's terminal (TerminalKeyboard::give). None
  // installed: every try finds the view not mounted.
  std::function<TerminalFocus::Outcome(CardTerminal& terminal)> giveKeyboard;

  const std::optional<QUuid>& activeTerminal() const { return activeTerminal_; }
  // Also tells the agent bridge the card's folder, on every assignment; moves no keyboard.
  void setActiveTerminal(const std::optional<QUuid>& id);
  const QSet<QUuid>& selected() const { return selected_; }
  void setSelected(const QSet<QUuid>& ids);
  bool selectionMode() const { return selectionMode_; }
  void setSelectionMode(bool on);
  bool optionScrollOverlay() const { return optionScrollOverlay_; }
  void setOptionScrollOverlay(bool shown);
  const QList<QUuid>& visibleOrder() const { return visibleOrder_; }
  void setVisibleOrder(const QList<QUuid>& ids);
  int gridColumns() const { return gridColumns_; }
  void setGridColumns(int columns);

  std::optional<QUuid> cycle(int step) const;
  std::optional<QUuid> neighbor(Move move) const;
  // Gives the card's terminal the keyboard on the next turn of the event loop, trying again up to
  // `tentativas` times while the view is not mounted or refuses.
  void darTecladoAo(CockpitSession* session, int tentativas);
  // The card with a terminal view that is `responder` or one of its parent widgets.
  CockpitSession* sessionOwning(const QObject* responder) const;

 Q_SIGNALS:
  void activeTerminalChanged();
  void selectedChanged();
  void selectionModeChanged();
  void optionScrollOverlayChanged();
  void visibleOrderChanged();
  void gridColumnsChanged();

 private:
  QList<QUuid> navigationOrder() const;

  CardRegistry& cards_;
  std::optional<QUuid> activeTerminal_;
  QSet<QUuid> selected_;
  bool selectionMode_ = false;
  bool optionScrollOverlay_ = false;
  QList<QUuid> visibleOrder_;
  int gridColumns_ = 1;
};
