// The sheet in which the user reads and edits a card's scratchpad note: the card's name, a switch
// between editing and a rendered preview, and a footer with the note's visibility, its length and
// the Delete, Close and Save buttons. Window-modal; Close, Save and a close by the host all leave
// through `done`, which saves first: a save that fails keeps the sheet open with the text and says
// why, so that no edit is lost by closing.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class MarkdownText;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ScratchpadStore;
class ScratchpadTextSurface;

class ScratchpadSheet : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { edit, preview };

  ScratchpadSheet(const QString& noteId, const QString& cardName, const std::optional<QString>& groupName,
                  ScratchpadStore& store, QWidget* parent = nullptr);
  ~ScratchpadSheet() override;

  // Called after the sheet has closed.
  std::function<void()> onDismiss;

  // Writes the note when the text changed since it was loaded or last saved. False (with the
  // reason) when the write failed; the text is kept.
  bool save(QString* error = nullptr);

  const QString& text() const { return text_; }
  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  ScratchpadTextSurface* surface() const { return surface_; }
  MarkdownText* preview() const { return previewText_; }

  void done(int result) override;

 private:
  QWidget* header(const QString& cardName);
  QWidget* modeSwitch();
  QWidget* footer(const std::optional<QString>& groupName);
  void confirmDelete();
  void refreshChars();
  void refreshPreview();

  QString noteId_;
  QString cardName_;
  ScratchpadStore& store_;
  Mode mode_ = Mode::edit;
  QString text_;
  QString original_;
  bool saving_ = false;  // Save was pressed: its toast follows a successful save
  ScratchpadTextSurface* surface_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QScrollArea* previewArea_ = nullptr;
  MarkdownText* previewText_ = nullptr;
  QLabel* emptyPreview_ = nullptr;
  QLabel* chars_ = nullptr;
};
