// The ellipsis menu button of a navigator row: a borderless tool button that pops its menu at
// once, without an indicator. The menu is filled by the row's one builder each time it opens,
// the same builder as the row's context menu. Opening it leaves hints alone; it has no hint.
#pragma once

#include <QToolButton>
#include <functional>

class QMenu;

using NavigatorMenuBuilder = std::function<void(QMenu&)>;

class NavigatorRowMenu : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int buttonWidth = 25;
  static constexpr int buttonHeight = 21;

  NavigatorRowMenu(QString id, NavigatorMenuBuilder menu, QWidget* parent = nullptr);

  void setRow(const QString& id, NavigatorMenuBuilder menu);
  const QString& rowId() const { return id_; }
  bool hovering() const { return hovering_; }
  QSize sizeHint() const override { return {buttonWidth, buttonHeight}; }

 protected:
  bool event(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString id_;
  NavigatorMenuBuilder builder_;
  QMenu* menu_;
  bool hovering_ = false;
};
