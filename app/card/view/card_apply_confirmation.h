// Shows a card's apply dialog while the store's apply prompt names the card, once however often
// the prompt is raised; dismissing the dialog clears the prompt only while it still names the card.
// "Go" relaunches the card, which gives way, dialog and all, to the new one.
#pragma once

#include <QObject>
#include <QPointer>

class CardApplyDialog;
class CockpitSession;
class CockpitStore;
class QWidget;

class CardApplyConfirmation : public QObject {
  Q_OBJECT
 public:
  CardApplyConfirmation(CockpitSession* session, CockpitStore* store, QWidget* card);

  // Opens the dialog unless it is open already.
  void ask();
  CardApplyDialog* dialog() const;

 private:
  void followPrompt();
  void dismissed();

  QPointer<CockpitSession> session_;
  QPointer<CockpitStore> store_;
  QPointer<QWidget> card_;
  QPointer<CardApplyDialog> dialog_;
};
