// The radial menu's style setting ("radialStyleSolid": the solid look rather than glass). Read
// once from QSettings when made; the setter writes the key and signals only on a real change.
// Main thread.
#pragma once

#include <QObject>

class RadialSettings : public QObject {
  Q_OBJECT
 public:
  static inline const QString kRadialStyleSolid = QStringLiteral("radialStyleSolid");

  explicit RadialSettings(QObject* parent = nullptr);

  bool radialStyleSolid() const { return radialStyleSolid_; }
  void setRadialStyleSolid(bool value);

 Q_SIGNALS:
  void radialStyleSolidChanged(bool value);

 private:
  bool radialStyleSolid_;
};
