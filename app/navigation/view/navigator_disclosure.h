// The disclosure chevron of a navigator row: "chevron.down" when expanded, "chevron.right" when
// not, 14 by 20 points. A hidden one keeps its 14 points so rows with and without a chevron line
// up, and is inert: no hover, no cursor, no action (clicks reach the row beneath).
#pragma once

#include <QWidget>
#include <functional>

class NavigatorPointerModifier;

class NavigatorDisclosure : public QWidget {
  Q_OBJECT
 public:
  static constexpr int boxWidth = 14;
  static constexpr int boxHeight = 20;

  NavigatorDisclosure(bool expanded, bool hidden, std::function<void()> action, QWidget* parent = nullptr);

  void setState(bool expanded, bool hidden);
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  bool expanded() const { return expanded_; }
  bool isHiddenChevron() const { return hidden_; }
  bool hovering() const { return hovering_; }
  QSize sizeHint() const override { return {boxWidth, boxHeight}; }

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool expanded_;
  bool hidden_;
  std::function<void()> action_;
  bool hovering_ = false;
  bool pressed_ = false;
  NavigatorPointerModifier* pointer_;
};
