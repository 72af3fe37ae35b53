#include "notes/view/scratchpad_capture.h"

#include <QPointer>

#include "kit/toaster.h"
#include "notes/view/scratchpad_capture_sheet.h"
#include "notes/scratchpad_store.h"
#include "kit/localization_manager.h"

namespace ScratchpadCapture {

ScratchpadCaptureSheet* present(const QString& captured, const QString& cardName,
                                std::function<QString()> noteId, ScratchpadStore& store, QWidget* parent) {
  auto* sheet = new ScratchpadCaptureSheet(captured, cardName, parent);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ScratchpadCaptureSheet> guard(sheet);
  sheet->onConfirm = [guard, &store, noteId = std::move(noteId)](const QString& title, const QString& comment) {
    if (!guard) return;
    QString error;
    const auto added = store.appendSection(title, guard->captured(), comment, noteId(), &error);
    if (!added) {
      Toaster::shared().show(localizedFormat(QStringLiteral("Scratchpad Save Failed"), {error}),
                             Toaster::Style::error);
      return;
    }
    guard->accept();
    Toaster::shared().show(localized(QStringLiteral("Scratchpad Note Added")), Toaster::Style::success);
  };
  sheet->open();
  return sheet;
}

}  // namespace ScratchpadCapture
