// The one clock of every working card's glow: a phase between 0 and 1 that breathes in and out
// over 1.2 s each way. It runs only while a shown card subscribes, and each tick repaints only
// the margin ring of those cards. With animations off the phase stays at its lit end.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CardGlowPhase : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 50;
  static constexpr double kHalfPeriodSeconds = 1.2;

  static CardGlowPhase& shared();
  // Every eased change jumps to its end (tests).
  static bool animationsEnabled();
  static void setAnimationsEnabled(bool enabled);

  // 0 is the dim look, 1 the lit one.
  double phase() const;
  void subscribe(QWidget* card);
  void unsubscribe(QWidget* card);
  bool running() const { return timer_.isActive(); }

 private:
  CardGlowPhase();
  void tick();

  QList<QPointer<QWidget>> cards_;
  QTimer timer_;
  QElapsedTimer clock_;
};
