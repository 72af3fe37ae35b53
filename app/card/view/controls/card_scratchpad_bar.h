// The card's two scratchpad buttons: open the card's note, and file the terminal's selected text
// into it through the capture sheet. The capture button is enabled only while the terminal has a
// selection; a selection gone by the press is told by "Scratchpad Selection Gone".
//
// Main thread only. Does nothing once its card is gone.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class IconButton;
class CockpitSession;

class CardScratchpadBar : public QWidget {
  Q_OBJECT
 public:
  explicit CardScratchpadBar(CockpitSession* session, QWidget* parent = nullptr);

  // The card's note sheet, and its capture sheet for a text (the card's scratchpad opens them).
  std::function<void()> onOpenNotes;
  std::function<void(const QString& text)> onCapture;

  // Follows the terminal's selection.
  void refresh();
  // The open action: the note sheet (a note bound first when the card has none).
  void abrirNotas();
  // The capture action: the capture sheet for the selection, or the toast that it is gone.
  void capturarSelecao();

  IconButton* openButton() const { return open_; }
  IconButton* captureButton() const { return capture_; }

 private:
  QPointer<CockpitSession> session_;
  IconButton* open_ = nullptr;
  IconButton* capture_ = nullptr;
};
