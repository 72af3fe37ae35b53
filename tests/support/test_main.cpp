// The main of every test executable: each test process gets a fresh HOME and an offscreen
// QApplication, so no test touches the real home folder or needs a display. A test that ends
// skipped fails unless tests/expected-skips.txt lists it with a condition that holds here
// (AMBREL_EXPECTED_SKIPS names another list, for the tests of that check).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>
#include <cstring>
#include <memory>

#include "support/skip_verdict_listener.h"
#include "support/test_env.h"

#ifdef AMBREL_SANITIZE
#include "kit/system_leak_suppressions.h"
extern "C" const char* __lsan_default_suppressions() { return kSystemLeakSuppressions; }
#endif

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
  std::signal(SIGPIPE, SIG_IGN);
  testenv::setUpProcess();
  testing::InitGoogleMock(&argc, argv);
  const QString skips = qEnvironmentVariableIsEmpty("AMBREL_EXPECTED_SKIPS")
                            ? testenv::source(QStringLiteral("tests/expected-skips.txt"))
                            : qEnvironmentVariable("AMBREL_EXPECTED_SKIPS");
  testing::UnitTest::GetInstance()->listeners().Append(new testenv::SkipVerdictListener(skips));
  std::unique_ptr<QApplication> app;
  // The embedded web engine needs shared OpenGL contexts, set before the application object. The
  // sanitizer build has no engine (on X the attribute loads a GL driver whose allocations the
  // leak checker reports at exit).
#ifndef AMBREL_SANITIZE
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
  if (!listing) app = std::make_unique<QApplication>(argc, argv);
  const int rc = RUN_ALL_TESTS();
  app.reset();
  testenv::tearDownProcess();
  return rc;
}
