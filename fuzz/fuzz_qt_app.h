// The one QCoreApplication a harness needs for Qt's event and file machinery, made on the first
// input and kept for the whole run.
#pragma once

#include <QCoreApplication>

namespace fuzzing {

inline void ensureQtApp() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

}  // namespace fuzzing
