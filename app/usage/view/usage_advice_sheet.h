// The advice sheet over the whole dashboard: a dimmed backdrop that closes it on a click, and at
// the bottom a card with the "Advisor Title" heading, the close box and the advice rendered as
// compact markdown in a scroll view at most max(0.62 × width, 280) high.
#pragma once

#include <QWidget>
#include <functional>

class IconButton;
class MarkdownText;
class QScrollArea;

class UsageAdviceSheet : public QWidget {
  Q_OBJECT
 public:
  UsageAdviceSheet(int width, QWidget* parent = nullptr);

  // The backdrop and the close box call it.
  std::function<void()> onClose;

  void setAdvice(const QString& markdown);
  MarkdownText* advice() const { return advice_; }
  QWidget* card() const { return card_; }
  IconButton* closeBox() const { return closeBox_; }
  // Covers the parent and places the card at its bottom.
  void cover();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int width_;
  QWidget* card_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  MarkdownText* advice_ = nullptr;
  IconButton* closeBox_ = nullptr;
};
