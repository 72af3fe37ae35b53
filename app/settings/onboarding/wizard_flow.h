// The first-run wizard's step rules, apart from any window: the current step (0 to 5, never
// stored), which footer buttons each step offers and what the primary one reads, the colour of
// each progress capsule, and the terms acceptance, which lives in QSettings under "termsAccepted"
// so that a new wizard starts from the saved choice. Main thread.
#pragma once

#include <QObject>
#include <QString>

class WizardFlow : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTotal = 6;
  static inline const QString kTermsAccepted = QStringLiteral("termsAccepted");

  enum class Step { welcome, terms, permissions, connect, tutorial, done };
  // A capsule of the progress row: the current step, a step behind it, or one still ahead.
  enum class Capsule { current, passed, ahead };
  // What the primary button does when pressed on the current step.
  enum class Primary { advanced, ignored, finish };

  explicit WizardFlow(QObject* parent = nullptr);

  int step() const { return step_; }
  Step current() const { return static_cast<Step>(step_); }
  // The localisation key naming a step in the progress caption.
  static QString nameKey(int step);
  QString nameKey() const { return nameKey(step_); }
  Capsule capsule(int index) const;

  bool showsBack() const { return step_ > 0; }
  bool showsSkip() const;
  QString primaryKey() const;
  bool primaryEnabled() const;

  bool termsAccepted() const;
  void setTermsAccepted(bool accepted);

  // The primary button: on the last step it asks to finish; on the terms step it does nothing
  // until the terms are accepted; otherwise it moves one step forward.
  Primary primary();
  // One step forward, never past the last.
  void advance();
  // One step back, never before the first.
  void back();

 Q_SIGNALS:
  void stepChanged(int step);
  void termsAcceptedChanged(bool accepted);

 private:
  void moveTo(int step);

  int step_ = 0;
};
