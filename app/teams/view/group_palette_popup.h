// The colour palette of one team: its title, the ten team colours in two rows of five (the team's
// own ringed) and "none". A pick is written to the store at once and closes the popup; a click
// outside closes it with nothing written. Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class WorkGroupStore;

class GroupPalettePopup : public QWidget {
  Q_OBJECT
 public:
  // `groups` outlives the popup, which deletes itself once closed.
  GroupPalettePopup(WorkGroupStore& groups, QString groupId, std::optional<QString> colorHex, QWidget* parent);

  void popUpBelow(const QPoint& global);
  // The swatch under a point of the popup (0–9), 10 for "none", -1 for nothing.
  int entryAt(const QPoint& point) const;
  // Where an entry lies (0–9 a swatch, 10 "none"); empty for any other number.
  QRect entryRect(int entry) const;
  void pick(int entry);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect swatchRect(int index) const;
  QRect noneRect() const;

  WorkGroupStore& groups_;
  QString groupId_;
  std::optional<QString> colorHex_;
};
