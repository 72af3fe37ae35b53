// The left of a card's drawer: the shown shell's name over its terminal (mounted through its own
// terminal host, at the cards' font size, without the scratchpad), the send button at the
// terminal's top-trailing corner while the shell has a selection, and the Run button at its
// bottom-trailing corner while text an agent typed there waits. Without a shell, or while the
// shell's terminal is in the float, a line says so.
//
// Main thread only. While shown, a 1 s timer reads the shell's selection and keeps it only when it
// changed; a send that the paste rule refuses for its line breaks shows "Terminal Send Multiline
// Refused", other refusals stay silent.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "card/view/drawer_look.h"

class AgentTypedRunButton;
class CardDrawers;
class CardRegistry;
class CockpitLayoutState;
class CockpitSession;
class SymbolView;
class QLabel;
class QPushButton;
class QStackedLayout;
class TerminalHost;

class DrawerStage : public QWidget {
  Q_OBJECT
 public:
  DrawerStage(CockpitSession* parent, CardRegistry* registry, CardDrawers* drawers, CockpitLayoutState* layout,
              QWidget* widgetParent = nullptr);

  void refresh(const DrawerColors& colors);
  // One tick of the selection poll.
  void pollSelection();
  // What a tick does with `shell`'s selection: `kept` becomes it (the empty text when it has none)
  // only when it changed; true when it did.
  static bool pollStep(const CockpitSession& shell, std::optional<QString>& kept);

  CockpitSession* shown() const { return shown_; }
  TerminalHost* host() const { return host_; }
  QString message() const;
  AgentTypedRunButton* runButton() const;
  QPushButton* sendButton() const { return send_; }
  const std::optional<QString>& childSelectionText() const { return selection_; }
  bool polling() const { return poll_.isActive(); }
  // Hears each placing of the send and Run buttons (a selection shown or gone, a resize).
  std::function<void()> onOverlaysPlaced;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mount(CockpitSession* child);
  void send();
  void placeOverlays();
  void showMessage(const QString& key);

  QPointer<CockpitSession> parent_;
  QPointer<CardRegistry> registry_;
  QPointer<CardDrawers> drawers_;
  QPointer<CockpitLayoutState> layout_;
  QPointer<CockpitSession> shown_;
  DrawerColors colors_;
  QWidget* header_ = nullptr;
  SymbolView* headerIcon_ = nullptr;
  QLabel* headerName_ = nullptr;
  QLabel* message_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  TerminalHost* host_ = nullptr;
  QPointer<AgentTypedRunButton> runButton_;  // a child of host_, gone with it
  QPushButton* send_ = nullptr;
  QTimer poll_;
  std::optional<QString> selection_;
};
