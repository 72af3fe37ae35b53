// A square symbol button of the navigator's toolbar: the symbol at 12 points from a size of 24
// up and at 11 below, in accent while active (under the pointer too), else textPrimary hovered and
// textTertiary at rest; the rowFill ground under the pointer; the control hint "tb:<icon>:<hint>".
#pragma once

#include <QAbstractButton>
#include <functional>
#include <optional>

class NavigatorHintModifier;

class NavigatorToolbarButton : public QAbstractButton {
  Q_OBJECT
 public:
  NavigatorToolbarButton(QString icon, QString hint, std::optional<QString> hintTitle, int size, bool active,
                         std::function<void()> run, QWidget* parent = nullptr);

  void setActive(bool active);
  bool active() const { return active_; }
  bool hovering() const { return hovering_; }
  qreal glyphSize() const { return size_ >= 24 ? 12 : 11; }
  QColor glyphColor() const;
  QString hintId() const;
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  bool event(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
  QString hint_;
  int size_;
  bool active_;
  std::function<void()> run_;
  bool hovering_ = false;
};
