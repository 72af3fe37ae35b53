// The real hand models installed by the build, for the tests that run them.
#pragma once

#include <QByteArray>
#include <QString>

namespace handmodels {

QString folder();
// The bytes of one installed model file; fails the calling test (with how to install the models)
// when it is missing.
QByteArray read(const QString& name);

}  // namespace handmodels
