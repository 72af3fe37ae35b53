// The capture sheet as a card opens it: on Add the section is appended to the card's note (the
// note is asked for only then, so that a card without one mints it on its first capture), the
// sheet closes and "Scratchpad Note Added" shows. A failed append shows why and keeps the sheet
// open with what the user typed.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class ScratchpadCaptureSheet;
class ScratchpadStore;

namespace ScratchpadCapture {

// The sheet is opened window-modal and deletes itself when it closes.
ScratchpadCaptureSheet* present(const QString& captured, const QString& cardName,
                                std::function<QString()> noteId, ScratchpadStore& store,
                                QWidget* parent = nullptr);

}  // namespace ScratchpadCapture
