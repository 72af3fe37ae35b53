// A small round button showing one symbol, with a tooltip; lit with the row fill while hovered.
#pragma once

#include <QWidget>
#include <functional>

class IconButton : public QWidget {
  Q_OBJECT
 public:
  IconButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);

  QString symbol() const { return symbol_; }
  std::function<void()> onClick;

  QSize sizeHint() const override { return {22, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString symbol_;
  bool hover_ = false;
  bool pressed_ = false;
};
