// One check for the optional dollar amounts of the cost model: present exactly when expected, and
// then equal to within rounding.
#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>

inline void expectDollars(const std::optional<double>& value, std::optional<double> expected, const std::string& what) {
  ASSERT_EQ(value.has_value(), expected.has_value()) << what;
  if (value) {
    EXPECT_NEAR(*value, *expected, 1e-12) << what;
  }
}
