// The pointer's full-screen, click-through panel: a small ring at the pointer while a dwell click
// charges (its green arc filling clockwise from the top) and a short green flash after the click.
// Without a compositor the panel is shaped to a 60-point square about the ring.
#pragma once

#include <QWidget>

class PointerModel;

class PointerOverlayView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShapeSide = 60;

  explicit PointerOverlayView(PointerModel& model, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void modelChanged();

  PointerModel& model_;
};
