// Tests whose ctest verdicts show the expected-skips check at work: run through gtest_discover_tests
// in a project of their own (CMakeLists.txt here), with skip-cases.txt as their list and
// SKIP_CASES_PARENT set, as a parent test sets its probe's variable.
#include <gtest/gtest.h>

TEST(Runs, AndPasses) { SUCCEED(); }

TEST(ListedSkip, WhereItsConditionHolds) { GTEST_SKIP() << "only run by its parent"; }

TEST(ListedSkip, WhereOneOfItsConditionsHolds) { GTEST_SKIP() << "only run by its parent"; }

TEST(ListedSkip, WhereItsConditionDoesNotHold) { GTEST_SKIP() << "its parent set the variable all the same"; }

TEST(UnlistedSkip, FailsTheRun) { GTEST_SKIP() << "Xvfb did not start"; }

TEST(WholeSuite, FirstCase) { GTEST_SKIP() << "the whole suite shares one condition"; }

TEST(WholeSuite, SecondCase) { GTEST_SKIP() << "the whole suite shares one condition"; }

class Instances : public ::testing::TestWithParam<int> {};

TEST_P(Instances, Skip) { GTEST_SKIP() << "instance " << GetParam(); }

INSTANTIATE_TEST_SUITE_P(In, Instances, ::testing::Values(0, 1));
