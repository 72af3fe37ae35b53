// The content of the response panel: a header (accent dot, "Response", copy, stop-audio and close
// buttons), the answer as rendered markdown (scrolled in a 320-high view once taller than that)
// and the two numbered rows "Follow up" and "Fechar". Only the rows repaint for a hold.
#pragma once

#include <QWidget>
#include <functional>

class MarkdownText;
class QScrollArea;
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

  // The rendered text's height at the panel's width.
  int textHeight() const { return textHeight_; }
  bool textScrolls() const;
  ResponseOptionRow* row(int number) const;
  MarkdownText* markdown() const { return markdown_; }
  QScrollArea* scroller() const { return scroller_; }
  // Clicks the header button with that symbol (tests).
  void clickHeaderButton(const QString& symbol);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void textChanged();
  void holdChanged();

  ResponseOverlayModel& model_;
  int width_;
  int textHeight_ = 0;
  MarkdownText* markdown_ = nullptr;
  QScrollArea* scroller_ = nullptr;
  ResponseOptionRow* followUp_ = nullptr;
  ResponseOptionRow* close_ = nullptr;
};
