// The popup that holds a model picker: a top-level above its button with the arrow on its bottom
// edge, moved inside the available area of the button's screen. A click outside or Escape closes
// it; it is deleted when it closes.
#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <functional>

class ModelMenuPopover : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kArrow = 8;

  // Takes `content` as its child.
  ModelMenuPopover(QWidget* content, QWidget* anchor);

  // Shows it above the anchor (below when there is no room above).
  void present();
  // Where the popover goes for an anchor rectangle in global coordinates inside `available`;
  // `above` tells where the arrow ended.
  static QRect placement(const QSize& size, const QRect& anchor, const QRect& available, bool* above = nullptr);
  QWidget* content() const { return content_; }

  std::function<void()> onClosed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The rounded body with the arrow at the edge that faces the button.
  QPainterPath outline() const;

  QWidget* content_;
  QPointer<QWidget> anchor_;
  bool above_ = true;
  int arrowX_ = 0;
};
