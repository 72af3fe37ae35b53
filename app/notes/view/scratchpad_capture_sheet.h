// The small sheet that files captured terminal text into the card's note: it proposes a section
// title from the text, lets the user edit it and add a comment, shows the capture read-only, and
// hands title and comment back. It writes nothing; it closes itself on cancel (its button, Escape
// or a close by the host), and its owner closes it once the section is filed.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ScratchpadCaptureSheet : public QDialog {
  Q_OBJECT
 public:
  ScratchpadCaptureSheet(const QString& captured, const QString& cardName, QWidget* parent = nullptr);

  std::function<void()> onCancel;
  std::function<void(const QString& title, const QString& comment)> onConfirm;

  // The first line with content, trimmed of spaces and tabs; past 60 characters its first 60 and
  // an ellipsis.
  static QString suggestedTitle(const QString& captured);

  // Passes the title trimmed of spaces and tabs and the comment as typed; nothing when the title is
  // blank.
  void confirmar();

  const QString& captured() const { return captured_; }
  QLineEdit* titleField() const { return title_; }
  QPlainTextEdit* commentField() const { return comment_; }
  QPushButton* addButton() const { return add_; }

  void reject() override;

 private:
  QString trimmedTitle() const;

  QString captured_;
  QLineEdit* title_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
  QPushButton* add_ = nullptr;
};
