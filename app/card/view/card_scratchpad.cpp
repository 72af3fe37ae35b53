#include "card/view/card_scratchpad.h"

#include <QWidget>

#include "card/cockpit_session.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/cockpit_card_view.h"
#include "cockpit/card_settings.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/live_matching.h"
#include "notes/scratchpad_store.h"
#include "notes/view/scratchpad_capture.h"
#include "notes/view/scratchpad_capture_sheet.h"
#include "notes/view/scratchpad_sheet.h"

CardScratchpad::CardScratchpad(CockpitSession* session, const CardViewParts& parts, QWidget* card)
    : QObject(card), session_(session), settings_(parts.settings), live_(parts.live), titles_(parts.titles), card_(card) {}

bool CardScratchpad::ready() const { return session_ && settings_ && live_ && titles_ && card_; }

ScratchpadSheet* CardScratchpad::sheet() const { return sheet_; }
ScratchpadCaptureSheet* CardScratchpad::captureSheet() const { return capture_; }

void CardScratchpad::openNotes() {
  if (!ready() || sheet_) return;
  const QString noteId = settings_->noteId(*session_);
  std::optional<QString> groupName;
  if (const auto group = CockpitCardState::group(*session_, *live_)) groupName = group->name;
  auto* sheet = new ScratchpadSheet(noteId, CockpitCardView::displayName(*session_, *titles_), groupName,
                                    ScratchpadStore::shared(), card_);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet_ = sheet;
  sheet->open();
}

void CardScratchpad::capture(const QString& text) {
  if (!ready() || capture_ || text.trimmed().isEmpty()) return;
  QPointer<CockpitSession> session = session_;
  QPointer<CardSettings> settings = settings_;
  capture_ = ScratchpadCapture::present(
      text, CockpitCardView::displayName(*session_, *titles_),
      [session, settings] { return session && settings ? settings->noteId(*session) : QString(); },
      ScratchpadStore::shared(), card_);
}
