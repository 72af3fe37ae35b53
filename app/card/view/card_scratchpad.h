// A card's way into its scratchpad note: the note sheet opened from the terminal's menu, and the
// capture sheet that files selected terminal text into the note. Both make sure the card has a
// note first (the card settings mint and keep one on first use). One sheet of each at a time.
#pragma once

#include <QObject>
#include <QPointer>

class CardSettings;
class CardTitles;
struct CardViewParts;
class CockpitSession;
class LiveMatching;
class ScratchpadCaptureSheet;
class ScratchpadSheet;
class QWidget;

class CardScratchpad : public QObject {
  Q_OBJECT
 public:
  CardScratchpad(CockpitSession* session, const CardViewParts& parts, QWidget* card);

  // "Scratchpad Open": the note sheet.
  void openNotes();
  // "Scratchpad Add Note": the capture sheet for `text`; nothing for blank text.
  void capture(const QString& text);

  ScratchpadSheet* sheet() const;
  ScratchpadCaptureSheet* captureSheet() const;

 private:
  // The card, its widget and the parts the sheets read are all still there.
  bool ready() const;

  QPointer<CockpitSession> session_;
  QPointer<CardSettings> settings_;
  QPointer<LiveMatching> live_;
  QPointer<CardTitles> titles_;
  QPointer<QWidget> card_;
  QPointer<ScratchpadSheet> sheet_;
  QPointer<ScratchpadCaptureSheet> capture_;
};
