// The one height every card's drawer shares ("cockpit.terminalDrawerHeight", 220 points by
// default). A drag's end commits it: it is written to the settings and every open drawer is told.
//
// Main thread only. A stored value that is not a finite number above 0 reads as 220; any other
// stored value is given as stored (the limits apply only inside a drag).
#pragma once

#include <QObject>
#include <QString>

class DrawerHeight : public QObject {
  Q_OBJECT
 public:
  static inline const QString kKey = QStringLiteral("cockpit.terminalDrawerHeight");
  static constexpr double kDefault = 220;

  // A drag's height stays within these.
  static constexpr double kMin = 120;
  static constexpr double kMax = 560;

  static DrawerHeight& shared();

  // The stored height, read from the settings on each call.
  double stored() const;
  // Writes `height` and tells every drawer.
  void commit(double height);

 Q_SIGNALS:
  void committed(double height);
};
