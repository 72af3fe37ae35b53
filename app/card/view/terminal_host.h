// Shows a card's terminal in some place (the grid card, the floating panel, the workbench
// drawer): makes a view of its own over the card's CardTerminal, fills itself with it, styles it
// and wires its context menu. Any number of hosts show one card at once, each with its own view;
// the process, the screen and the scrollback stay with the card when a host goes. Main thread
// only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "card/view/focus_aware_terminal_view.h"

class CockpitSession;
class QMenu;

class TerminalHost : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    qreal fontSize = 13;
    bool scratchpadEnabled = false;
    std::function<void(const QString&)> onAddNote;
    std::function<void()> onOpenNotes;
    QString debugContext;
  };

  TerminalHost(CockpitSession* session, Options options, QWidget* parent = nullptr);
  ~TerminalHost() override;

  // Adjusts the font only.
  void setFontSize(qreal points);
  QSize sizeHint() const override { return {320, 200}; }
  // The proposed size with 320 x 200 standing in for a missing dimension.
  static QSize sizeThatFits(std::optional<int> width, std::optional<int> height);

  // This host's view of the card's terminal; none without a card, or once the card is gone.
  FocusAwareTerminalView* terminal() const { return terminal_; }
  // The context menu as the terminal would show it now (none without the scratchpad).
  QMenu* buildMenu() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void style();
  void wireMenu();

  QPointer<CockpitSession> session_;
  QPointer<FocusAwareTerminalView> terminal_;
  Options options_;
};
