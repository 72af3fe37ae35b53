// Tells the debug log about a card's links as its header shows them ("card_links"): whether the
// card is paired with a live agent session (links relay only between paired cards), and, while
// the header's input and output link badges are visible, where they sit on the screen and how
// many links each counts, and where the header's name (which a drag of the card starts from)
// sits, and the header's fork and close buttons while they show; so that a desktop test can open
// the link and fork menus, close the card and drag it as a person does and knows when a relay can
// happen. Logged once things have rested for a short while after the badges or those buttons
// show, move or change size, the pairing changes, or the counts change (`schedule`).
//
// Main thread only. Watches the widgets it is given and goes with the strip.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>

class CardLinkBadge;
class CockpitSession;
class LiveMatching;
class QTimer;
class QWidget;

class CardLinkBadgesLog : public QObject {
 public:
  CardLinkBadgesLog(CockpitSession* card, LiveMatching* live, CardLinkBadge* input, CardLinkBadge* output,
                    QWidget* strip);

  // Logs again once nothing has asked for it for `kSettleMs`.
  void schedule();
  // A button of the header, told as `field` ("fork", "close"): its centre is told while it shows,
  // and its showing logs again.
  void watchButton(const QString& field, QWidget* button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void log() const;

  QPointer<CockpitSession> card_;
  QPointer<LiveMatching> live_;
  QPointer<CardLinkBadge> input_;
  QPointer<CardLinkBadge> output_;
  QList<std::pair<QString, QPointer<QWidget>>> buttons_;
  QTimer* settle_;
  static constexpr int kSettleMs = 150;
};
