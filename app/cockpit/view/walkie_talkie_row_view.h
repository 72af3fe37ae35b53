// One card in the broadcast sheet's list: a checkbox, the card's title over its project, folder
// and team line; a click anywhere on the row ticks or unticks it. Outside text shows as plain text.
// The list reuses one widget for the rows that come on screen, so the row it shows is set by present.
#pragma once

#include <QUuid>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;

class WalkieTalkieRowView : public QWidget {
  Q_OBJECT
 public:
  explicit WalkieTalkieRowView(QWidget* parent = nullptr);

  // Shows the row of card `id` with its tick; an empty subtitle is left out.
  void present(const QUuid& id, const QString& title, const QString& subtitle, bool ticked);
  const QUuid& id() const { return id_; }
  QCheckBox* checkBox() const { return check_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }

  std::function<void(const QUuid&)> onToggle;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QUuid id_;
  QCheckBox* check_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
};
