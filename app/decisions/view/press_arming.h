// Keeps pointer presses away from a widget and its children for a short while after it is armed
// anew, and draws it at reduced opacity until then: a click aimed at something else a moment
// before the widget appeared (or changed what it asks) must not answer it. Keys are not touched.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class PressArming : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 600;
  static constexpr qreal kDimmedOpacity = 0.45;

  explicit PressArming(QWidget* guarded);
  ~PressArming() override;

  // Ignores presses from now on until the delay has passed again.
  void restart();
  bool isArmed() const { return armed_; }

 Q_SIGNALS:
  void armedChanged(bool armed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void arm();

  QPointer<QWidget> guarded_;
  QTimer timer_;
  bool armed_ = true;
  bool pressDropped_ = false;  // a press was dropped and its release has not come yet
};
