#include "card/view/card_scratchpad.h"

#include <QWidget>

#include "card/cockpit_session.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/cockpit_card_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_settings.h"
#include "notes/scratchpad_store.h"
#include "notes/view/scratchpad_capture.h"
#include "notes/view/scratchpad_capture_sheet.h"
#include "notes/view/scratchpad_sheet.h"

CardScratchpad::CardScratchpad(CockpitSession* session, CockpitStore* store, QWidget* card)
    : QObject(card), session_(session), store_(store), card_(card) {}

ScratchpadSheet* CardScratchpad::sheet() const { return sheet_; }
ScratchpadCaptureSheet* CardScratchpad::captureSheet() const { return capture_; }

void CardScratchpad::openNotes() {
  if (!session_ || !store_ || !card_ || sheet_) return;
  const QString noteId = store_->settings().noteId(*session_);
  std::optional<QString> groupName;
  if (const auto group = CockpitCardState::group(*session_, *store_)) groupName = group->name;
  auto* sheet = new ScratchpadSheet(noteId, CockpitCardView::displayName(*session_, *store_), groupName,
                                    ScratchpadStore::shared(), card_);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet_ = sheet;
  sheet->open();
}

void CardScratchpad::capture(const QString& text) {
  if (!session_ || !store_ || !card_ || capture_ || text.trimmed().isEmpty()) return;
  QPointer<CockpitSession> session = session_;
  QPointer<CockpitStore> store = store_;
  capture_ = ScratchpadCapture::present(
      text, CockpitCardView::displayName(*session_, *store_),
      [session, store] { return session && store ? store->settings().noteId(*session) : QString(); },
      ScratchpadStore::shared(), card_);
}
