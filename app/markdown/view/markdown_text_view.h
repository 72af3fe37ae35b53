// The read-only text view of rendered markdown: it paints the code blocks' rounded backgrounds and
// the rules, lets a mouse selection start and stay only inside a code block, and hands a clicked
// link to `onLink`.
#pragma once

#include <QTextEdit>
#include <functional>

class QTextFrame;

class MarkdownTextView : public QTextEdit {
  Q_OBJECT
 public:
  // Properties marking the blocks the view paints itself.
  static constexpr int codeFrameProperty = QTextFormat::UserProperty + 1;
  static constexpr int ruleProperty = QTextFormat::UserProperty + 2;

  explicit MarkdownTextView(QWidget* parent = nullptr);

  std::function<void(const QString& href)> onLink;

  // The code block holding a document position, or none.
  QTextFrame* codeFrameAt(int position) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void clampSelectionToFrame();

  QTextFrame* selectingIn_ = nullptr;  // the code block a press started in
  QString pressedLink_;
};
