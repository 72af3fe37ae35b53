// The user's working-hours box across launches, in ~/.ambrel/report.json: one object whose
// "timebox" member holds the box's four keys. Loaded once; every change is written back at once
// and whole. A missing or malformed file, or a stored box whose start is not before its end or
// whose ends are not times of day (0 to 1439), gives
// the default box and is left as it is (never moved aside); a failed write keeps the new box for
// the run. Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include "report/timebox_spec.h"

class ReportPrefs : public QObject {
  Q_OBJECT
 public:
  // The one instance, made (and loaded) on first use.
  static ReportPrefs& shared();

  // Loads `path` now; the path's folder is created when missing, the file only by a change.
  explicit ReportPrefs(const QString& path = defaultPath(), QObject* parent = nullptr);

  const TimeboxSpec& timebox() const { return timebox_; }
  // A box equal to the current one does nothing; another is kept, announced and saved.
  void setTimebox(const TimeboxSpec& timebox);

  // ~/.ambrel/report.json; makes ~/.ambrel when it is missing (a failure is ignored).
  static QString defaultPath();

 Q_SIGNALS:
  void timeboxChanged(const TimeboxSpec& timebox);

 private:
  void save() const;

  QString path_;
  TimeboxSpec timebox_;
};
