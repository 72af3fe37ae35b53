// Whether the process runs under the test host (AMBREL_TEST_HOST set, any value): servers and
// recorders then skip their side effects, and stores keep files in a scratch folder.
#pragma once

#include <QString>

namespace TestHost {

bool isRunning();
// <temp>/ambrel-tests-<pid>/<name>; the folder is created, the file is not.
QString scratchFile(const QString& name);

}  // namespace TestHost
