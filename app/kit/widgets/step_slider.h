// A compact slider over a few discrete steps: a pill track with one dot per step, an accent fill
// up to the selected step and a round knob on it. A click or drag anywhere snaps to the nearest
// step; every change of the step moves the fill and knob with a short critically damped spring.
// The selected step belongs to the caller: it is set with setIndex, and a change made by the
// user is reported through indexChanged (and applied at once).
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class StepSlider : public QWidget {
  Q_OBJECT
 public:
  StepSlider(int count, qreal knob, qreal dot, QWidget* parent = nullptr);

  int index() const { return index_; }
  void setIndex(int index);
  int count() const { return count_; }
  qreal knob() const { return knob_; }
  qreal dot() const { return dot_; }
  // The knob's position in steps while the spring runs (the index once it has settled).
  qreal displayedPosition() const { return displayed_; }
  bool isAnimating() const { return spring_.isActive(); }

  QSize sizeHint() const override;

  // Layout in the control's own coordinates, for a control `width` wide.
  static qreal pitch(qreal width, qreal knob, int count);
  static qreal centre(qreal step, qreal width, qreal knob, int count);
  // The step nearest to x (halves away from zero), clamped; nothing when there is no pitch.
  static std::optional<int> stepAt(qreal x, qreal width, qreal knob, int count);
  // The colour of the dot of step i with `selected` chosen.
  static QColor dotColor(int i, int selected, int count);

  // The spring: response 0.22 s, damping fraction 1 (no overshoot).
  static constexpr double springResponse = 0.22;

 Q_SIGNALS:
  void indexChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void pointerAt(qreal x);
  void stepSpring();

  int count_;
  qreal knob_;
  qreal dot_;
  int index_ = 0;
  qreal displayed_ = 0;
  qreal springFrom_ = 0;
  QElapsedTimer springClock_;
  QTimer spring_;
};
