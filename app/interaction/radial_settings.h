// The radial menu's style setting ("radialStyleSolid": the solid look rather than glass). Read
// once from QSettings when made; the setter writes the key and signals only on a real change.
// Unset (or unreadable) it is solid: this desktop has no glass material, so the menu is always
// drawn solid and the choice shown starts on what is drawn; a stored choice is kept.
// Main thread.
#pragma once

#include <QObject>

class RadialSettings : public QObject {
  Q_OBJECT
 public:
  static inline const QString kRadialStyleSolid = QStringLiteral("radialStyleSolid");
  static constexpr bool kDefault = true;

  explicit RadialSettings(QObject* parent = nullptr);

  bool radialStyleSolid() const { return radialStyleSolid_; }
  void setRadialStyleSolid(bool value);

 Q_SIGNALS:
  void radialStyleSolidChanged(bool value);

 private:
  bool radialStyleSolid_;
};
