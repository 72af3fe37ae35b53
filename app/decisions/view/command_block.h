// The command of a permission request: a read-only plain-text view (selectable, never markup) in
// the monospaced callout face, on a rounded row fill with a hairline border. Up to four lines take
// their natural height; taller text scrolls inside a fixed height with its scroll bar shown.
#pragma once

#include <QWidget>
#include <functional>

class QTextEdit;

class CommandBlock : public QWidget {
  Q_OBJECT
 public:
  explicit CommandBlock(QWidget* parent = nullptr);

  // Four lines of the monospaced callout face, rounded up, plus 2.
  static int commandMaxHeight();

  void setCommand(const QString& text);
  QString command() const;
  // The measured height of the whole text at the current width.
  qreal measuredHeight() const { return measured_; }
  bool scrolls() const;
  QTextEdit* textView() const { return text_; }
  // Called with each new measured height.
  std::function<void(qreal)> onHeightMeasured;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  qreal measure(int textWidth) const;
  void remeasure();

  QTextEdit* text_;
  qreal measured_ = 0;
};
