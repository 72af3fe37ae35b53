// The Run button shown over a card's terminal while text an agent typed waits unsent: it shows
// the seconds left, sends one carriage return when the card runs, and closes the window.
#pragma once

#include <QPointer>
#include <QPushButton>

class CockpitSession;

class AgentTypedRunButton : public QPushButton {
  Q_OBJECT
 public:
  explicit AgentTypedRunButton(CockpitSession* session, QWidget* parent = nullptr);

  // Shown only while the card's agent-typed window is open.
  void refresh();
  void run();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QPointer<CockpitSession> session_;
};
