// The magnifier style setting of the prompt and answer panels ("loupeStyle", its raw word). Read
// once from QSettings when made; the setter writes the key and signals only on a real change.
// Main thread.
#pragma once

#include <QObject>

#include "screen/loupe_style.h"

class LoupeSettings : public QObject {
  Q_OBJECT
 public:
  static inline const QString kLoupeStyle = QStringLiteral("loupeStyle");

  explicit LoupeSettings(QObject* parent = nullptr);

  // An unknown stored word (they are case-sensitive) reads as off.
  LoupeStyle loupeStyle() const { return loupeStyle_; }
  void setLoupeStyle(LoupeStyle value);

 Q_SIGNALS:
  void loupeStyleChanged(LoupeStyle value);

 private:
  LoupeStyle loupeStyle_;
};
