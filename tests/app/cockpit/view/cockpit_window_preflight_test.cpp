// The cockpit window offscreen presenting the preflight sheet: "Ambrel Mode New" with a picked
// folder shows it, Cancel and closing clear the request once, a new request replaces the sheet,
// and Open starts the supervised card with the sheet's configuration.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/view/cockpit_header.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window_view.h"
#include "cockpit_fixture.h"
#include "support/test_env.h"
#include "tendrel/view/tendrel_preflight_sheet.h"

namespace {

class CockpitWindowPreflightTest : public CockpitFixture {
 protected:
  void SetUp() override {
    CockpitFixture::SetUp();
    setEnv("SHELL", QByteArray("/bin/bash"));
    picked_ = folder(QStringLiteral("proj"));
    controller_ = std::make_unique<CockpitOverlayController>();
    controller_->store().births().pickFolder = [this](const QString&) -> std::optional<QString> { return picked_; };
    controller_->show(nullptr, nullptr, &watch_, true);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    controller_->store().terminateAll();
    controller_.reset();
    CockpitFixture::TearDown();
  }
  CockpitStore& store() { return controller_->store(); }
  TendrelPreflightSheet* sheet() const { return controller_->windowView()->preflightSheet(); }
  void clickNewAmbrel() {
    QAbstractButton* button = controller_->windowView()->cockpitView()->header()->button(QStringLiteral("newAmbrel"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  }

  std::optional<QString> picked_;
  WindowWatch watch_;
  std::unique_ptr<CockpitOverlayController> controller_;
};

TEST_F(CockpitWindowPreflightTest, CancelAndClosingClearTheRequestOnce) {
  int changes = 0;
  QObject::connect(&store().births(), &CardBirths::pendingPreflightChanged, [&] { ++changes; });
  for (bool escape : {false, true}) {
    changes = 0;
    clickNewAmbrel();
    ASSERT_TRUE(sheet());
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(sheet()->request().cwd, *picked_);
    if (escape) sheet()->close();
    else sheet()->cancelButton()->click();
    EXPECT_FALSE(store().births().pendingPreflight());
    EXPECT_EQ(changes, 2) << "set once, cleared once";
    EXPECT_TRUE(testenv::waitUntil([&] { return !sheet(); }, testenv::kSlowWait));
  }
  EXPECT_TRUE(store().registry().sessions().isEmpty());
}

TEST_F(CockpitWindowPreflightTest, ANewRequestReplacesTheSheetFromItsInitialState) {
  clickNewAmbrel();
  QPointer<TendrelPreflightSheet> first = sheet();
  ASSERT_TRUE(first);
  first->modelPicker()->setCurrentIndex(first->modelPicker()->findData("claude-haiku-4-5"));
  const QString other = folder(QStringLiteral("other"));
  store().births().setPendingPreflight(TendrelPreflightRequest{other, AmbrelConfig::standard()});
  ASSERT_TRUE(sheet());
  EXPECT_NE(sheet(), first.data());
  EXPECT_EQ(sheet()->request().cwd, other);
  EXPECT_EQ(sheet()->state().model, "claude-opus-5");
  EXPECT_TRUE(store().births().pendingPreflight()) << "the replaced sheet did not clear the new request";
  EXPECT_TRUE(!first || !first->isVisible()) << "the replaced sheet is ended";
}

TEST_F(CockpitWindowPreflightTest, OpenStartsTheSupervisedCardWithTheSheetsConfiguration) {
  clickNewAmbrel();
  ASSERT_TRUE(sheet());
  sheet()->modelPicker()->setCurrentIndex(sheet()->modelPicker()->findData("claude-haiku-4-5"));
  QTest::keyClick(sheet(), Qt::Key_Return);
  ASSERT_EQ(store().registry().sessions().size(), 1);
  CockpitSession* card = store().registry().sessions().first();
  EXPECT_EQ(card->cwd(), *picked_);
  EXPECT_EQ(card->ambrel().model, QString("claude-haiku-4-5"));
  EXPECT_TRUE(card->ambrel().disableAutoMemory);
  EXPECT_FALSE(store().births().pendingPreflight());
  EXPECT_TRUE(testenv::waitUntil([&] { return !sheet(); }, testenv::kSlowWait));
}

}  // namespace
