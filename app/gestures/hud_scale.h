// The user's size factor of the gesture HUD, shared by its panel and its view: always within 0.8
// to 2.0 and exactly 1.0 within 0.03 of it, kept in QSettings under "gestureHUD.scale.v1" (written
// when a grip drag or its reset ends, not on every step). Also whether the resize grip is drawn,
// which is not kept. Main thread only.
#pragma once

#include <QObject>
#include <QString>

class HUDScale : public QObject {
  Q_OBJECT
 public:
  static inline const QString kSettingsKey = QStringLiteral("gestureHUD.scale.v1");
  static constexpr double minimum = 0.8;
  static constexpr double maximum = 2.0;

  // The process-wide instance, read from the settings on first use.
  static HUDScale& shared();
  // An instance read from the settings now (tests inject their own).
  explicit HUDScale(QObject* parent = nullptr);

  double value() const { return value_; }
  // Clamps `requested` to 0.8 … min(upperBound, 2.0) (the upper bound itself kept within 0.8 to
  // 2.0), snaps it to 1.0 within 0.03 where 1.0 is allowed, stores it and returns it.
  double set(double requested, double upperBound = maximum);
  // Writes the current value to the settings, as a double.
  void save() const;

  bool gripVisible() const { return gripVisible_; }
  void setGripVisible(bool visible);

  // The scale a stored text reads as: 1.0 unless it is a finite number, then clamped and snapped.
  static double fromStored(const QString& text);

 Q_SIGNALS:
  void valueChanged(double value);
  void gripVisibleChanged(bool visible);

 private:
  double value_ = 1.0;
  bool gripVisible_ = false;
};
