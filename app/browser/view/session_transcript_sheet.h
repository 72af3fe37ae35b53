// The window-modal sheet that shows the tail of one session's transcript it was handed, as a
// conversation: role, time (UsageFormat::liveClock) and the text as rendered markdown. Copy puts
// the messages on the clipboard as "You: …" / "Agent: …" entries of their stored text, unmasked;
// Close, the default button, closes it. It reads no file and never refreshes. Deletes itself when
// closed. Main thread.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "catalog/session_card.h"
#include "catalog/transcript_message.h"

class MarkdownText;
class QPushButton;

class SessionTranscriptSheet : public QDialog {
  Q_OBJECT
 public:
  using Clock = std::function<QDateTime()>;

  SessionTranscriptSheet(SessionCard card, QList<TranscriptMessage> messages, Clock now = {}, QWidget* parent = nullptr);

  // The clipboard text for the messages: label, ": ", stored text; two line feeds between.
  static QString copiedText(const QList<TranscriptMessage>& messages);
  // The time labels shown, in message order.
  const QStringList& times() const { return times_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* closeButton() const { return close_; }
  void copy();

 private:
  static constexpr int kWidth = 520;
  static constexpr int kMargin = 16;
  static constexpr int kBubbleInset = 8;

  QWidget* message(const TranscriptMessage& message, const QDateTime& now, int textWidth, QWidget* parent);
  static MarkdownText* messageText(const QString& text, int width, QWidget* parent);

  SessionCard card_;
  QList<TranscriptMessage> messages_;
  QStringList times_;
  QPushButton* copy_ = nullptr;
  QPushButton* close_ = nullptr;
};
