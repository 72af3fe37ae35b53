#include "settings/onboarding/wizard_flow.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

class WizardFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().clear(); }

  // Walks forward to `step` with the terms accepted on the way, then restores the terms.
  static void walkTo(WizardFlow& flow, int step, bool termsAccepted) {
    flow.setTermsAccepted(true);
    while (flow.step() < step) flow.advance();
    flow.setTermsAccepted(termsAccepted);
  }
};

TEST_F(WizardFlowTest, FooterOfEachStep) {
  struct Case {
    int step;
    bool back;
    bool skip;
    const char* primary;
    const char* name;
  };
  const Case cases[] = {
      {0, false, false, "Get Started", "Welcome"}, {1, true, false, "Next", "Terms"},
      {2, true, false, "Next", "Permissions"},     {3, true, true, "Next", "Claude Code"},
      {4, true, true, "Next", "Tutorial"},         {5, true, false, "Finish", "Done"},
  };
  WizardFlow flow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    walkTo(flow, c.step, true);
    ASSERT_EQ(flow.step(), c.step);
    EXPECT_EQ(flow.showsBack(), c.back);
    EXPECT_EQ(flow.showsSkip(), c.skip);
    EXPECT_EQ(flow.primaryKey(), c.primary);
    EXPECT_EQ(flow.nameKey(), c.name);
    EXPECT_TRUE(flow.primaryEnabled());
  }
}

TEST_F(WizardFlowTest, CapsulesFollowTheStep) {
  using C = WizardFlow::Capsule;
  struct Case {
    int step;
    std::array<C, 6> capsules;
  };
  const Case cases[] = {
      {0, {C::current, C::ahead, C::ahead, C::ahead, C::ahead, C::ahead}},
      {2, {C::passed, C::passed, C::current, C::ahead, C::ahead, C::ahead}},
      {5, {C::passed, C::passed, C::passed, C::passed, C::passed, C::current}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    WizardFlow flow;
    walkTo(flow, c.step, true);
    for (int i = 0; i < WizardFlow::kTotal; ++i) EXPECT_EQ(flow.capsule(i), c.capsules[i]) << i;
  }
}

TEST_F(WizardFlowTest, TermsHoldThePrimaryButtonOnlyOnTheTermsStep) {
  WizardFlow flow;
  EXPECT_EQ(flow.primary(), WizardFlow::Primary::advanced);
  ASSERT_EQ(flow.step(), 1);
  EXPECT_FALSE(flow.primaryEnabled());
  EXPECT_EQ(flow.primary(), WizardFlow::Primary::ignored);
  EXPECT_EQ(flow.step(), 1);

  QSignalSpy terms(&flow, &WizardFlow::termsAcceptedChanged);
  flow.setTermsAccepted(true);
  EXPECT_EQ(QSettings().value("termsAccepted").toString(), "true");
  EXPECT_TRUE(flow.primaryEnabled());
  flow.setTermsAccepted(false);
  EXPECT_FALSE(flow.primaryEnabled());
  EXPECT_EQ(terms.count(), 2);

  // The acceptance lives in the settings: a new flow (a new wizard) starts from it, at step 0.
  flow.setTermsAccepted(true);
  WizardFlow again;
  EXPECT_EQ(again.step(), 0);
  EXPECT_TRUE(again.termsAccepted());
  // Later steps never wait for the terms (they could have been cleared after moving on).
  walkTo(again, 2, false);
  EXPECT_EQ(again.primary(), WizardFlow::Primary::advanced);
}

TEST_F(WizardFlowTest, StepsStayInRangeAndSkipIsNext) {
  WizardFlow flow;
  QSignalSpy moved(&flow, &WizardFlow::stepChanged);
  flow.back();
  EXPECT_EQ(flow.step(), 0);
  walkTo(flow, 3, true);
  flow.advance();  // Skip on step 3
  EXPECT_EQ(flow.step(), 4);
  flow.advance();
  EXPECT_EQ(flow.primary(), WizardFlow::Primary::finish);
  EXPECT_EQ(flow.step(), 5);
  const qsizetype before = moved.count();
  flow.advance();
  EXPECT_EQ(flow.step(), 5);
  EXPECT_EQ(moved.count(), before);
  flow.back();
  EXPECT_EQ(flow.step(), 4);
}

TEST_F(WizardFlowTest, StoredTermsThatAreNoFlagReadAsNotAccepted) {
  for (const QVariant& stored : {QVariant("maybe"), QVariant(QStringList{"a", "b"}), QVariant("")}) {
    SCOPED_TRACE(stored.toString().toStdString());
    QSettings().setValue("termsAccepted", stored);
    WizardFlow flow;
    EXPECT_FALSE(flow.termsAccepted());
    flow.advance();
    EXPECT_EQ(flow.primary(), WizardFlow::Primary::ignored);
  }
}

}  // namespace
