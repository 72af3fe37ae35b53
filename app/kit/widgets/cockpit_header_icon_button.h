// The cockpit header's icon button: a 22 × 22 tile (corner radius 6) with one symbol at size 11,
// the active symbol when active and one is given. An active toggle is white on the accent; every
// other state is the secondary text colour on the row fill. It takes a click with the left button.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CockpitHeaderIconButton : public QWidget {
  Q_OBJECT
 public:
  CockpitHeaderIconButton(QString systemName, std::optional<QString> activeSystemName, bool hasToggle,
                          QWidget* parent = nullptr);

  void setActive(bool active);
  bool isActive() const { return isActive_; }
  void setHelp(const QString& help) { setToolTip(help); }
  // The symbol drawn now.
  QString shownSymbol() const;

  std::function<void()> action;

  QSize sizeHint() const override { return {22, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString systemName_;
  std::optional<QString> activeSystemName_;
  bool hasToggle_ = false;
  bool isActive_ = false;
  bool pressed_ = false;
};
