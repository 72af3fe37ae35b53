// Fails a test that ended skipped unless tests/expected-skips.txt lists it with a condition that
// holds here, so that a skip never passes silently for a test that could have run.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <utility>

#include "support/expected_skips.h"

namespace testenv {

class SkipVerdictListener : public testing::EmptyTestEventListener {
 public:
  // The list is read from `listPath` at the first skip.
  explicit SkipVerdictListener(QString listPath) : listPath_(std::move(listPath)) {}

  // Appended after GoogleTest's printer, this runs before the printer hears of the test's end:
  // a failure added here makes the test print and count as failed, never as skipped.
  void OnTestEnd(const testing::TestInfo& info) override;

 private:
  QString listPath_;
  std::optional<ExpectedSkips> list_;
};

}  // namespace testenv
