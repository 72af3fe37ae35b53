// The content of the response panel: a header (accent dot, "Response", copy, stop-audio and close
// buttons), the answer as rendered markdown (scrolled in a 320-high view once taller than that)
// and the two numbered rows "Follow up" and "Fechar". Only the rows repaint for a hold.
#pragma once

#include <QWidget>
#include <functional>

class MarkdownText;
class QAbstractScrollArea;
class ResponseOptionRow;
class ResponseOverlayModel;

class ResponseOverlayView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int maxTextHeight = 320;

  ResponseOverlayView(ResponseOverlayModel& model, int width, QWidget* parent = nullptr);

  std::function<void()> onCopy;
  std::function<void()> onMute;
  std::function<void()> onClose;
  std::function<void()> onFollowUp;

  // The width the answer is laid out at: the panel less its padding and a scroll bar's room.
  int textWidth() const;
  // The rendered text's whole height at that width (lays out what is not laid out yet).
  int textHeight() const;
  bool textScrolls() const { return textScrolls_; }
  ResponseOptionRow* row(int number) const;
  MarkdownText* markdown() const { return markdown_; }
  // The answer's own text view, which scrolls it.
  QAbstractScrollArea* scroller() const;
  // Clicks the header button with that symbol (tests).
  void clickHeaderButton(const QString& symbol);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void textChanged();
  void holdChanged();

  ResponseOverlayModel& model_;
  int width_;
  bool textScrolls_ = false;
  MarkdownText* markdown_ = nullptr;
  ResponseOptionRow* followUp_ = nullptr;
  ResponseOptionRow* close_ = nullptr;
};
