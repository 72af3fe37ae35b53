// The composition root wires each feature once, in the order the features depend on, and takes
// the wiring apart in reverse when it goes, leaving nothing that outlives it pointed at its objects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "actuation/actuation.h"
#include "alerts/native_notifier.h"
#include "live/delivery_receipts.h"
#include "shell/app_container.h"
#include "shell/update_checker.h"
#include "shell/updater_controller.h"
#include "shell/view/update_offer_dialog.h"

namespace {

class FeatureWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  }
  static int openOffers() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<UpdateOfferDialog*>(window) && !window->isHidden()) ++count;
    return count;
  }
  // A helper folder without pawlet, so nothing is installed.
  QTemporaryDir noHelper_;
};

// Each pair: the first is wired before the second.
const QList<QPair<QString, QString>> kWiredBefore{
    {"hooks", "settings"},          {"hook server", "prompt"},       {"settings", "interface"},
    {"settings", "prompt"},         {"settings", "gestures"},        {"settings", "screen"},
    {"settings", "runtime handlers"}, {"settings", "decision keys"}, {"settings", "voice"},
    {"settings", "radial"},         {"settings", "login item"},      {"settings", "phone"},
    {"input layer", "screen"},      {"input layer", "cockpit"},      {"cockpit seams", "runtime"},
    {"runtime handlers", "runtime"}, {"decision keys", "runtime"},   {"session query", "runtime"},
    {"receipts", "runtime"},        {"activity", "session query"},
};

TEST_F(FeatureWiringTest, EachFeatureIsWiredOnceInOrderAndTornDownInReverse) {
  // Twice in one process: a second root wires exactly as the first did.
  QStringList firstRun;
  for (int run = 0; run < 2; ++run) {
    auto container = std::make_unique<AppContainer>(noHelper_.path());
    const QStringList wired = container->wirings().log();
    for (const QString& step : wired) EXPECT_EQ(wired.count(step), 1) << step.toStdString();
    for (const auto& [earlier, later] : kWiredBefore) {
      ASSERT_TRUE(wired.contains(earlier)) << earlier.toStdString();
      ASSERT_TRUE(wired.contains(later)) << later.toStdString();
      EXPECT_LT(wired.indexOf(earlier), wired.indexOf(later)) << earlier.toStdString() << " / " << later.toStdString();
    }
    if (run == 0) firstRun = wired;
    EXPECT_EQ(wired, firstRun);

    QStringList torn;
    container->wirings().onEntry = [&torn](const QString& entry) { torn.append(entry); };
    container->quit();
    container.reset();
    QStringList expected;
    for (auto it = wired.crbegin(); it != wired.crend(); ++it) expected.append(QLatin1Char('~') + *it);
    EXPECT_EQ(torn, expected);
  }
}

TEST_F(FeatureWiringTest, NothingThatOutlivesTheRootStaysPointedAtIt) {
  auto container = std::make_unique<AppContainer>(noHelper_.path());
  EXPECT_NE(Actuation::layer(), nullptr);
  EXPECT_TRUE(NativeNotifier::shared().activate);
  EXPECT_TRUE(DeliveryReceipts::shared().socketPath().has_value()) << DeliveryReceipts::shared().lastError().toStdString();
  UpdateChecker& checker = UpdaterController::shared().controller();
  Q_EMIT checker.updateAvailable(QStringLiteral("99.0"), QStringLiteral("notes"));
  EXPECT_EQ(openOffers(), 1);

  container.reset();
  // The key layer, the notification clicks, the receipt socket and the update offers are gone
  // with the root: an offer that still arrives opens nothing.
  EXPECT_EQ(Actuation::layer(), nullptr);
  EXPECT_FALSE(NativeNotifier::shared().activate);
  EXPECT_FALSE(DeliveryReceipts::shared().socketPath().has_value());
  EXPECT_EQ(openOffers(), 0);
  Q_EMIT checker.updateAvailable(QStringLiteral("99.1"), QStringLiteral("notes"));
  EXPECT_EQ(openOffers(), 0);
}

}  // namespace
