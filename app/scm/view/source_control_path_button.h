// The path of a source-control row as a plain button: one line, 11 points, the start elided so
// the file name stays visible; a click calls `onClick`.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class SourceControlPathButton : public QWidget {
  Q_OBJECT
 public:
  explicit SourceControlPathButton(QWidget* parent = nullptr);

  void setPath(const QString& path);
  const QString& path() const { return path_; }
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString path_;
  ClickPress click_;
};
