// The settings window's sections over the rig: the agents' cards and one install at a time, the
// usage switches, the conversation model's test, the display picker, the general options and the
// language, the denylist and help.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

#include "kit/app_screen.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "settings/view/assistant_card.h"
#include "settings/view/connect_section.h"
#include "settings/view/denylist_section.h"
#include "settings/view/display_section.h"
#include "settings/view/general_section.h"
#include "settings/help_links.h"
#include "settings/view/help_section.h"
#include "settings/view/language_row.h"
#include "settings/view/model_block.h"
#include "settings_view_rig.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

class SettingsSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }
  void TearDown() override {
    DockPresence::release(DockPresence::Holder::settingsWindow);
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }

  AssistantCard* card(HookConnector::Assistant assistant) const {
    for (AssistantCard* card : rig.view()->connectSection()->cards())
      if (card->assistant() == assistant) return card;
    return nullptr;
  }
  ModelBlock* model() const { return rig.view()->connectSection()->modelBlock(); }
  void installHelper(const QByteArray& script = {}) {
    const QString target = rig.helpers.filePath("pawlet");
    QFile::remove(target);
    if (script.isEmpty()) {
      ASSERT_TRUE(QFile::copy(testenv::binary("pawlet"), target));
    } else {
      ASSERT_TRUE(testenv::writeFile(target, script));
    }
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  SettingsViewRig rig;
};

TEST_F(SettingsSectionsTest, ConnectInstallsTheHookAndTheCardReadsInstalled) {
  installHelper();
  rig.show();
  AssistantCard* claude = card(HookConnector::Assistant::claudeCode);
  EXPECT_EQ(claude->statusLabel()->text(), localized("Not Connected"));
  EXPECT_FALSE(claude->connectButton()->isHidden());
  claude->connectButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return claude->statusLabel()->text() == localized("Installed"); }, testenv::kSlowWait));
  EXPECT_TRUE(claude->connectButton()->isHidden());
  EXPECT_FALSE(claude->reconnectButton()->isHidden());
  EXPECT_TRUE(testenv::readFile(HookConnector::settingsPath()).contains(QFile::encodeName(rig.helpers.path())));
  // The hook removed by hand reads as not connected at the next show.
  ASSERT_TRUE(testenv::writeFile(HookConnector::settingsPath(), "{}"));
  rig.show();
  EXPECT_EQ(claude->statusLabel()->text(), localized("Not Connected"));
}

TEST_F(SettingsSectionsTest, ConnectStaysDisabledUntilTheInstallReportedBack) {
  // An install that waits for the test's word.
  installHelper("#!/bin/sh\nwhile [ ! -e \"$HOME/release-install\" ]; do sleep 0.05; done\nexit 0\n");
  rig.show();
  AssistantCard* claude = card(HookConnector::Assistant::claudeCode);
  claude->connectButton()->click();
  EXPECT_TRUE(rig.connector->isConnecting());
  EXPECT_FALSE(claude->connectButton()->isEnabled());
  // An install started elsewhere (the launch's) keeps it disabled too: no second one starts.
  claude->connectButton()->click();
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/release-install", {}));
  ASSERT_TRUE(testenv::waitUntil([&] { return claude->connectButton()->isEnabled(); }, testenv::kSlowWait));
  EXPECT_FALSE(rig.connector->isConnecting());
}

TEST_F(SettingsSectionsTest, AnUnreadableAgentSettingsFileReadsNotConnected) {
  installHelper();
  const QByteArray garbage(10 * 1024 * 1024, '\x9c');
  for (const auto& plant : std::vector<std::function<void()>>{
           [] { QDir().mkpath(HookConnector::settingsPath()); },
           [&] { ASSERT_TRUE(testenv::writeFile(HookConnector::settingsPath(), garbage)); }}) {
    QDir(testenv::home() + "/.claude").removeRecursively();
    plant();
    rig.show();
    EXPECT_TRUE(rig.controller.window()->isVisible());
    EXPECT_EQ(card(HookConnector::Assistant::claudeCode)->statusLabel()->text(), localized("Not Connected"));
  }
}

TEST_F(SettingsSectionsTest, OnlyClaudeCodeConnectsAndOnlyTheProvidersHaveUsageSwitches) {
  rig.show();
  struct Case {
    HookConnector::Assistant assistant;
    bool comingSoon;
    bool usageSwitch;
  };
  for (const Case& c : {Case{HookConnector::Assistant::claudeCode, false, true},
                        Case{HookConnector::Assistant::cursor, true, true},
                        Case{HookConnector::Assistant::codex, true, false},
                        Case{HookConnector::Assistant::opencode, true, false}}) {
    AssistantCard* shown = card(c.assistant);
    EXPECT_EQ(shown->statusLabel()->text() == localized("Coming Soon"), c.comingSoon);
    EXPECT_EQ(shown->connectButton() == nullptr, c.comingSoon);
    EXPECT_EQ(shown->usageSwitch() != nullptr, c.usageSwitch);
  }
  EXPECT_EQ(model()->parentWidget(), card(HookConnector::Assistant::claudeCode));
}

TEST_F(SettingsSectionsTest, UsageSwitchesFollowTheStoreAndARefusalShowsOff) {
  rig.show();
  QCheckBox* claude = card(HookConnector::Assistant::claudeCode)->usageSwitch();
  QCheckBox* cursor = card(HookConnector::Assistant::cursor)->usageSwitch();
  EXPECT_TRUE(claude->isChecked());
  EXPECT_FALSE(cursor->isChecked());
  cursor->click();
  EXPECT_TRUE(rig.usage.cursorEnabled());
  EXPECT_TRUE(QSettings().value("usageCursorEnabled").toBool());
  claude->click();
  EXPECT_FALSE(rig.usage.claudeEnabled());
  EXPECT_FALSE(QSettings().value("usageClaudeEnabled").toBool());
  claude->click();
  EXPECT_TRUE(rig.usage.claudeEnabled());
  EXPECT_TRUE(claude->isChecked());
}

TEST_F(SettingsSectionsTest, TheModelTestShowsTestingThenItsResultForTheChosenModelOnly) {
  rig.show();
  EXPECT_EQ(model()->picker()->currentText(), "Haiku 4.5");
  EXPECT_FALSE(QSettings().contains(ModelBlock::kModelKey));
  model()->testButton()->click();
  ASSERT_EQ(rig.tests.size(), 1u);
  EXPECT_EQ(rig.tests[0].model, "claude-haiku-4-5");
  EXPECT_TRUE(model()->spinnerShown());
  EXPECT_EQ(model()->statusText(), localized("Testing Model"));
  EXPECT_FALSE(model()->testButton()->isEnabled());
  rig.tests[0].done(false, QStringLiteral("Rate limited\nby the server"));
  EXPECT_EQ(model()->statusText(), localizedFormat("Model Failed", {"Rate limited by the server"}));
  // Another model: the result goes, and a test running when the model changes shows nothing.
  model()->testButton()->click();
  model()->picker()->activated(model()->picker()->findData("claude-sonnet-5"));
  EXPECT_EQ(QSettings().value(ModelBlock::kModelKey).toString(), "claude-sonnet-5");
  EXPECT_TRUE(model()->testButton()->isEnabled());
  rig.tests[1].done(true, "pong");
  EXPECT_EQ(model()->statusText(), "");
}

TEST_F(SettingsSectionsTest, AStoredModelOutsideTheFourSelectsNothingAndIsTestedUnchanged) {
  QSettings().setValue(ModelBlock::kModelKey, "claude-future-9");
  rig.show();
  EXPECT_EQ(model()->picker()->currentIndex(), -1);
  model()->testButton()->click();
  ASSERT_EQ(rig.tests.size(), 1u);
  EXPECT_EQ(rig.tests[0].model, "claude-future-9");
  rig.tests[0].done(true, "pong");
  EXPECT_EQ(model()->statusText(), localized("Model Works"));
}

TEST_F(SettingsSectionsTest, TheDisplayPickerListsAutomaticAndEachScreenAndKeepsADisconnectedChoice) {
  rig.values.overlayDisplayID = 424242;  // a display that is not connected
  rig.show();
  QComboBox* picker = rig.view()->displaySection()->picker();
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(picker->count(), 1 + screens.size());
  EXPECT_EQ(picker->itemText(0), localized("Automatic Display"));
  EXPECT_EQ(picker->itemText(1), AppScreen::label(screens[0]));
  EXPECT_EQ(picker->currentIndex(), 0);
  // Choosing what is shown changes nothing; the stored number stays.
  picker->activated(0);
  EXPECT_EQ(rig.values.displayWrites, 0);
  EXPECT_EQ(rig.values.overlayDisplayID, 424242u);
  picker->activated(1);
  EXPECT_EQ(rig.values.overlayDisplayID, AppScreen::displayID(screens[0]));
  EXPECT_EQ(picker->currentIndex(), 1);
  picker->activated(1);
  EXPECT_EQ(rig.values.displayWrites, 1);
}

TEST_F(SettingsSectionsTest, GeneralControlsWriteTheirSettingsAndShowChangesMadeElsewhere) {
  rig.show();
  GeneralSection* general = rig.view()->generalSection();
  EXPECT_FALSE(general->launchAtLogin()->isChecked());
  EXPECT_EQ(general->cockpitShortcut()->currentText(), localized("Shortcut Double Command"));
  EXPECT_EQ(general->captureShortcut()->currentText(), localized("Capture Shortcut Option"));
  EXPECT_FALSE(general->analytics()->isChecked());
  general->launchAtLogin()->click();
  general->analytics()->click();
  general->cockpitShortcut()->activated(general->cockpitShortcut()->findData("functionF4"));
  general->captureShortcut()->activated(general->captureShortcut()->findData("off"));
  general->checkForUpdates()->click();
  EXPECT_TRUE(rig.values.launchAtLogin);
  EXPECT_TRUE(rig.values.analyticsEnabled);
  EXPECT_EQ(rig.values.cockpitShortcut, CockpitShortcut::functionF4);
  EXPECT_EQ(rig.values.captureShortcut, CaptureShortcut::off);
  EXPECT_EQ(rig.values.updateChecks, 1);
  // A refused login item flips back, and the switch shows the real state.
  rig.values.changeElsewhere([](FakeSettingsValues& v) {
    v.launchAtLogin = false;
    v.cockpitShortcut = CockpitShortcut::commandTwice;
  });
  EXPECT_FALSE(general->launchAtLogin()->isChecked());
  EXPECT_EQ(general->cockpitShortcut()->currentData().toString(), "commandTwice");
}

TEST_F(SettingsSectionsTest, ChoosingPortugueseRebuildsTheTextsAndKeepsTheLanguageNames) {
  rig.show();
  QComboBox* picker = rig.view()->languageRow()->picker();
  EXPECT_EQ(picker->currentText(), "English");
  // The container applies the choice; here the test does what it does.
  QObject::connect(&rig.values, &FakeSettingsValues::changed, &rig.values, [&] {
    LocalizationManager::shared().setCurrentLanguage(rig.values.uiLanguage);
  });
  picker->activated(picker->findData("pt"));
  EXPECT_EQ(rig.values.uiLanguage, UILanguage::portuguese);
  // The column is rebuilt on the next turn of the event loop, not under the picker's own signal.
  ASSERT_TRUE(testenv::waitUntil([&] { return rig.view()->languageRow()->picker() != picker; }));
  picker = rig.view()->languageRow()->picker();
  EXPECT_EQ(picker->currentText(), QString::fromUtf8("Português"));
  EXPECT_EQ(picker->itemText(1), "English");
  EXPECT_EQ(card(HookConnector::Assistant::cursor)->statusLabel()->text(), "Em breve");
  EXPECT_EQ(rig.controller.window()->windowTitle(), "Ajustes do Ambrel");
}

TEST_F(SettingsSectionsTest, TheDenylistAddsTrimmedPatternsAndRefusesOnesThatDoNotCompile) {
  rig.policy.setPatterns({"\\bsudo\\b"});
  rig.show();
  DenylistSection* denylist = rig.view()->denylistSection();
  denylist->field()->setText("  rm -rf /  ");
  denylist->addButton()->click();
  EXPECT_EQ(rig.policy.patterns().last(), "rm -rf /");
  EXPECT_EQ(QSettings().value("policy.patterns").toStringList().last(), "rm -rf /");
  EXPECT_EQ(denylist->field()->text(), "");
  denylist->field()->setText("(unclosed");
  denylist->addPattern();
  EXPECT_EQ(rig.policy.patterns().size(), 2);
  EXPECT_EQ(denylist->field()->text(), "(unclosed");
  EXPECT_FALSE(denylist->errorLabel()->isHidden());
  EXPECT_TRUE(denylist->errorLabel()->text().startsWith(localized("Denylist Pattern Invalid")));
  // The same pattern again, or blanks, change nothing and clear the field.
  for (const QString& text : {QString("rm -rf /"), QString("  \t ")}) {
    denylist->field()->setText(text);
    denylist->addPattern();
    EXPECT_EQ(rig.policy.patterns().size(), 2);
    EXPECT_EQ(denylist->field()->text(), "");
    EXPECT_TRUE(denylist->errorLabel()->isHidden());
  }
}

TEST_F(SettingsSectionsTest, AStoredPatternThatDoesNotCompileIsMarkedAndTheOthersStillDecide) {
  rig.policy.setPatterns({"[z-a]", "\\bsudo\\b"});
  rig.show();
  QWidget* list = rig.view()->denylistSection()->patternList();
  const QList<QWidget*> invalid = list->findChildren<QWidget*>("invalidMark");
  ASSERT_EQ(invalid.size(), 1);
  EXPECT_FALSE(invalid[0]->toolTip().isEmpty());
  EXPECT_EQ(list->findChildren<QWidget*>("patternMark").size(), 1);
  EXPECT_EQ(rig.policy.blockedPattern("sudo make install"), std::optional<QString>("\\bsudo\\b"));
  // Removing a row from its own button, then restoring the defaults.
  list->findChildren<QToolButton*>("removePattern").first()->click();
  EXPECT_EQ(rig.policy.patterns(), QStringList{"\\bsudo\\b"});
  rig.view()->denylistSection()->restoreButton()->click();
  EXPECT_EQ(rig.policy.patterns(), Policy::defaultPatterns());
  // Rows that went are hidden at once and deleted by the event loop later; new ones show on its
  // next turn.
  const auto shown = [&] {
    qsizetype count = 0;
    for (QWidget* row : list->findChildren<QWidget*>("patternRow")) count += row->isHidden() ? 0 : 1;
    return count;
  };
  EXPECT_TRUE(testenv::waitUntil([&] { return shown() == 14; })) << shown();
}

TEST_F(SettingsSectionsTest, SwitchingThePolicyOffHidesThePatternsAndKeepsThem) {
  rig.show();
  DenylistSection* denylist = rig.view()->denylistSection();
  denylist->enabledSwitch()->click();
  EXPECT_FALSE(rig.policy.enabled());
  EXPECT_TRUE(denylist->field()->isHidden() || !denylist->field()->isVisibleTo(denylist));
  EXPECT_EQ(rig.policy.patterns(), Policy::defaultPatterns());
  denylist->enabledSwitch()->click();
  EXPECT_TRUE(denylist->field()->isVisibleTo(denylist));
}

TEST_F(SettingsSectionsTest, HelpBuildsAButtonOnlyForAnAddressAndShowsOnlyWithOne) {
  const HelpSection none(std::nullopt, std::nullopt);
  EXPECT_EQ(none.feedbackButton(), nullptr);
  EXPECT_EQ(none.supportButton(), nullptr);
  const HelpSection one(QUrl("https://example.org/feedback"), std::nullopt);
  ASSERT_NE(one.feedbackButton(), nullptr);
  EXPECT_EQ(one.feedbackButton()->text(), localized("Send feedback"));
  EXPECT_EQ(one.supportButton(), nullptr);
  // This build names neither address: the window shows no "Help and feedback" heading at all.
  ASSERT_FALSE(HelpLinks::feedback() || HelpLinks::support());
  rig.show();
  EXPECT_EQ(rig.view()->helpSection(), nullptr);
  for (const QLabel* label : rig.view()->findChildren<QLabel*>())
    EXPECT_NE(label->text(), localized("Help and feedback")) << "a heading with nothing under it";
}

}  // namespace
