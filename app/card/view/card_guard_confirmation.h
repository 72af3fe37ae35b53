// Shows a supervised card's guard dialog while its session holds a submit, and keeps the dialog's
// text on the held prompt. Every way out of the dialog clears the held prompt; only "Guard Run
// Anyway" sends the held line.
#pragma once

#include <QObject>
#include <QPointer>

class CardGuardDialog;
class CockpitSession;
class QWidget;

class CardGuardConfirmation : public QObject {
  Q_OBJECT
 public:
  CardGuardConfirmation(CockpitSession* session, QWidget* card);

  CardGuardDialog* dialog() const;

 private:
  void followPrompt();

  QPointer<CockpitSession> session_;
  QPointer<QWidget> card_;
  QPointer<CardGuardDialog> dialog_;
};
