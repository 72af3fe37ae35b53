#include "gateways/keychain_consent.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include "kit/widgets/confirmation_sheet.h"
#include <QSettings>
#include <QTimer>

#include "gateways/view/keychain_consent_alert.h"
#include "kit/localization_manager.h"

namespace {

using KeychainConsent::Decision;

void storeText(const std::optional<QString>& text) {
  QSettings settings;
  if (text) settings.setValue(KeychainConsent::settingsKey, *text);
  else settings.remove(KeychainConsent::settingsKey);
}

QVariant storedText() { return QSettings().value(KeychainConsent::settingsKey); }

// Waits for the consent alert to come up, then hands it to `act` (once).
class AlertWatcher {
 public:
  explicit AlertWatcher(std::function<void(ConfirmationSheet*)> act) : act_(std::move(act)) {
    KeychainConsentAlert::install();  // the alert, as the shell installs it
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* alert = qobject_cast<ConfirmationSheet*>(QApplication::activeModalWidget());
      if (!alert || seen_) return;
      seen_ = true;
      timer_.stop();
      act_(alert);
    });
    timer_.start(20);
  }
  bool seen() const { return seen_; }

 private:
  std::function<void(ConfirmationSheet*)> act_;
  QTimer timer_;
  bool seen_ = false;
};

QAbstractButton* button(ConfirmationSheet* alert, int index) { return alert->buttons().value(index); }

TEST(KeychainConsentTest, StoredAnswersAreGivenWithoutAsking) {
  AlertWatcher watcher([](ConfirmationSheet* alert) { alert->reject(); });
  storeText("granted");
  EXPECT_TRUE(KeychainConsent::ensureGranted());
  storeText("denied");
  EXPECT_FALSE(KeychainConsent::ensureGranted());
  QApplication::processEvents();
  EXPECT_FALSE(watcher.seen());
  EXPECT_EQ(storedText().toString(), "denied");
}

TEST(KeychainConsentTest, OnlyTheTwoRawValuesAreDecisions) {
  EXPECT_EQ(KeychainConsent::decisionFromRawValue("granted"), Decision::granted);
  EXPECT_EQ(KeychainConsent::decisionFromRawValue("denied"), Decision::denied);
  for (const char* text : {"Granted", "DENIED", "", "yes", "granted "})
    EXPECT_FALSE(KeychainConsent::decisionFromRawValue(text)) << text;
  storeText("Granted");
  EXPECT_FALSE(KeychainConsent::storedDecision());
}

TEST(KeychainConsentTest, AllowIsStoredAndASecondCallMeanwhileGetsFalse) {
  storeText("something else");
  bool meanwhile = true;
  QString text, informative;
  QStringList buttons;
  AlertWatcher watcher([&](ConfirmationSheet* alert) {
    text = alert->text();
    informative = alert->informativeText();
    for (QAbstractButton* b : alert->buttons()) buttons.append(b->text());
    meanwhile = KeychainConsent::ensureGranted();  // work served by the alert's event loop
    EXPECT_EQ(QApplication::activeModalWidget(), alert);  // no second alert
    button(alert, 0)->click();
  });
  EXPECT_TRUE(KeychainConsent::ensureGranted());
  EXPECT_TRUE(watcher.seen());
  EXPECT_FALSE(meanwhile);
  EXPECT_EQ(storedText().toString(), "granted");
  EXPECT_EQ(text, localized("Keychain Alert Title"));
  EXPECT_EQ(informative, localized("Keychain Consent Text") + "\n\n" + localized("Usage Only Text") + "\n\n" +
                             localized("Refuse Keychain"));
  EXPECT_EQ(buttons, (QStringList{localized("Allow"), localized("Not Now Button")}));
  EXPECT_NE(text, "Keychain Alert Title");  // the table has a text for it
  EXPECT_TRUE(KeychainConsent::ensureGranted());  // answered from now on
}

TEST(KeychainConsentTest, NotNowOrClosingTheAlertIsDenied) {
  for (const bool close : {false, true}) {
    storeText(std::nullopt);
    AlertWatcher watcher([close](ConfirmationSheet* alert) {
      if (close) alert->reject();
      else button(alert, 1)->click();
    });
    EXPECT_FALSE(KeychainConsent::ensureGranted());
    EXPECT_TRUE(watcher.seen());
    EXPECT_EQ(storedText().toString(), "denied");
    EXPECT_FALSE(KeychainConsent::ensureGranted());
  }
}

TEST(KeychainConsentTest, WithNoOneToAskItIsNotGrantedAndNothingIsStored) {
  KeychainConsent::setAsk({});
  storeText(std::nullopt);
  EXPECT_FALSE(KeychainConsent::ensureGranted());
  EXPECT_FALSE(storedText().isValid());
}

// Held, the question is not asked and nothing is stored, and that it was held back is told once;
// released, the next call asks. A stored answer is given either way.
TEST(KeychainConsentTest, AHeldQuestionWaitsAndIsAskedOnceReleased) {
  storeText(std::nullopt);
  bool held = true;
  int asked = 0;
  KeychainConsent::setHeld([&] { return held; });
  const KeychainConsent::Ask ask = [&] { return ++asked, Decision::granted; };
  EXPECT_FALSE(KeychainConsent::ensureGranted(ask));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(storedText().isValid());
  EXPECT_TRUE(KeychainConsent::takeHeldBack());
  EXPECT_FALSE(KeychainConsent::takeHeldBack());
  held = false;
  EXPECT_TRUE(KeychainConsent::ensureGranted(ask));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(KeychainConsent::takeHeldBack());
  held = true;
  EXPECT_TRUE(KeychainConsent::ensureGranted(ask)) << "the stored answer";
  EXPECT_FALSE(KeychainConsent::takeHeldBack());
  KeychainConsent::setHeld({});
}

}  // namespace
