// The drawer under a card's terminal: the card's active drawer shell, shown through its own
// terminal host, at the drawer height the user last chose ("cockpit.terminalDrawerHeight",
// 220 points by default), with the Run button at its bottom-trailing corner while text an agent
// typed there waits. Without a shell, or while that shell's terminal is in the float, a line says
// so.
#pragma once

#include <QPointer>
#include <QWidget>

#include "card/view/agent_typed_run_button.h"

class CardDrawers;
class CockpitLayoutState;
class CockpitSession;
class QLabel;
class QStackedLayout;
class TerminalHost;

class SessionTerminalDrawer : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kHeightKey = QStringLiteral("cockpit.terminalDrawerHeight");
  static constexpr double kDefaultHeight = 220;

  SessionTerminalDrawer(CockpitSession* parent, CardDrawers* drawers, CockpitLayoutState* layout,
                        QWidget* widgetParent = nullptr);

  // Follows the card's active drawer shell.
  void refresh();
  CockpitSession* shown() const { return shown_; }
  TerminalHost* host() const { return host_; }
  QString message() const;
  AgentTypedRunButton* runButton() const { return runButton_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeRunButton();

  QPointer<CockpitSession> parent_;
  QPointer<CardDrawers> drawers_;
  QPointer<CockpitLayoutState> layout_;
  QPointer<CockpitSession> shown_;
  TerminalHost* host_ = nullptr;
  QPointer<AgentTypedRunButton> runButton_;  // a child of host_, gone with it
  QLabel* message_ = nullptr;
  QStackedLayout* stack_ = nullptr;
};
