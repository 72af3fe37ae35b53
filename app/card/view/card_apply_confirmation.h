// Shows a card's apply dialog while the card settings' apply prompt names the card, once however
// often the prompt is raised; dismissing the dialog clears the prompt only while it still names
// the card. "Go" relaunches the card, which gives way, dialog and all, to the new one.
#pragma once

#include <QObject>
#include <QPointer>

class CardApplyDialog;
class CardRelaunch;
class CardSettings;
class CockpitSession;
class QWidget;

class CardApplyConfirmation : public QObject {
  Q_OBJECT
 public:
  CardApplyConfirmation(CockpitSession* session, CardSettings* settings, CardRelaunch* relaunches, QWidget* card);

  // Opens the dialog unless it is open already.
  void ask();
  CardApplyDialog* dialog() const;

 private:
  void followPrompt();
  void dismissed();

  QPointer<CockpitSession> session_;
  QPointer<CardSettings> settings_;
  QPointer<CardRelaunch> relaunches_;
  QPointer<QWidget> card_;
  QPointer<CardApplyDialog> dialog_;
};
