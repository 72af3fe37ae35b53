#include "settings/view/onboarding/wizard_window_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "../../fake_permission_sources.h"
#include "bridge/launch/channel_manager.h"
#include "decisions/hook_connector.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/widgets/keyboard/button_keys.h"
#include "markdown/view/markdown_text.h"
#include "settings/onboarding/wizard_flow.h"
#include "settings/permissions_center.h"
#include "settings/shipped_texts.h"
#include "settings/view/onboarding/wizard_frame.h"
#include "settings/view/onboarding/wizard_progress.h"
#include "settings/view/onboarding/shipped_text_window.h"
#include "settings/view/onboarding/terms_text.h"
#include "settings/view/onboarding/wizard_window.h"
#include "settings/view/permission_row.h"
#include "support/test_env.h"

namespace {

class WizardWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    ChannelManager::Seams seams;
    seams.chooseFolder = [this](const QString&, ChannelManager::Answer answer) {
      ++folderChoices;
      answer(std::nullopt);  // the user cancels
    };
    seams.runTerminal = [this](const QString&, const QString&) {
      ++terminalsStarted;
      return true;
    };
    seams.helperPath = dir.filePath("ferrule");
    seams.cliFolders = {dir.filePath("bin")};
    channel = std::make_unique<ChannelManager>(seams);
  }
  void TearDown() override { LocalizationManager::shared().setCurrentLanguage(UILanguage::english); }

  void show() {
    WizardWindowController::Parts parts;
    parts.steps.center = center.get();
    parts.steps.channel = channel.get();
    parts.steps.connector = &connector;
    parts.steps.uiLanguage = {[this] { return language; },
                              [this](UILanguage chosen) {
                                language = chosen;
                                QSettings().setValue("uiLanguage", chosen == UILanguage::portuguese ? "pt" : "en");
                                LocalizationManager::shared().setCurrentLanguage(chosen);
                              }};
    parts.steps.analyticsEnabled = {[this] { return analytics; }, [this](bool on) { analytics = on; }};
    parts.steps.openTutorial = [this] { ++tutorialsOpened; };
    parts.completeOnboarding = [this] { ++completions; };
    controller.show(std::move(parts));
  }

  WizardFrame* frame() const { return controller.frame(); }
  WizardFlow& flow() const { return frame()->flow(); }
  template <class T>
  T* inStep(const QString& name) const {
    return frame()->content()->findChild<T*>(name);
  }
  void goTo(int step) {
    flow().setTermsAccepted(true);
    while (flow().step() < step) flow().advance();
  }

  QTemporaryDir dir;
  std::shared_ptr<FakePermissionSources> sources = std::make_shared<FakePermissionSources>();
  std::unique_ptr<PermissionsCenter> center = std::make_unique<PermissionsCenter>(sources);
  std::unique_ptr<ChannelManager> channel;
  HookConnector connector;
  UILanguage language = UILanguage::english;
  bool analytics = false;
  int tutorialsOpened = 0;
  int completions = 0;
  int folderChoices = 0;
  int terminalsStarted = 0;
  WizardWindowController controller;
};

TEST_F(WizardWindowTest, ShowOpensOneFixedWindowOnStepZeroAndReusesIt) {
  const int readsBefore = sources->statusReads;
  show();
  WizardWindow* window = controller.window();
  ASSERT_NE(window, nullptr);
  EXPECT_GT(sources->statusReads, readsBefore);  // the centre was refreshed
  EXPECT_EQ(window->windowTitle(), localized("Wizard Window Title"));
  EXPECT_EQ(window->size(), QSize(560, 604));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(DockPresence::holders().count(DockPresence::Holder::wizardWindow));
  EXPECT_EQ(flow().step(), 0);
  EXPECT_EQ(frame()->progress()->capsuleColor(0), Theme::Colors::accent());
  EXPECT_EQ(frame()->progress()->capsuleColor(1), Theme::Colors::rowFill());
  EXPECT_TRUE(frame()->caption()->text().startsWith("STEP 1 OF 6"));
  EXPECT_TRUE(frame()->caption()->text().endsWith(QStringLiteral("  \u00B7  WELCOME")));

  window->close();
  show();
  EXPECT_EQ(controller.window(), window);
  EXPECT_EQ(controller.closeObservers(), 1);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WizardWindowTest, EveryCloseCompletesOnboardingAndEscapeClosesNothing) {
  show();
  WizardWindow* window = controller.window();
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(completions, 0);
  window->close();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(QSettings().contains("termsAccepted"));
  EXPECT_FALSE(DockPresence::holders().count(DockPresence::Holder::wizardWindow));

  // Finish on the last step closes the window the same way.
  show();
  goTo(5);
  frame()->primaryButton()->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(completions, 2);
}

TEST_F(WizardWindowTest, TermsCheckboxGatesNextAndIsStored) {
  show();
  frame()->primaryButton()->click();
  ASSERT_EQ(flow().step(), 1);
  EXPECT_FALSE(frame()->primaryButton()->isEnabled());
  auto* terms = inStep<QCheckBox>("termsCheck");
  ASSERT_NE(terms, nullptr);
  terms->click();
  EXPECT_EQ(QSettings().value("termsAccepted").toString(), "true");
  EXPECT_TRUE(frame()->primaryButton()->isEnabled());
  // Metrics switch independently of the terms, through their binding.
  inStep<QCheckBox>("analyticsCheck")->click();
  EXPECT_TRUE(analytics);
  frame()->backButton()->click();
  frame()->primaryButton()->click();
  EXPECT_TRUE(inStep<QCheckBox>("termsCheck")->isChecked());
  frame()->primaryButton()->click();
  EXPECT_EQ(flow().step(), 2);
}

// Return presses Next on the terms step once the box is ticked, wherever the keyboard is on the
// page (the box, the terms' text, nowhere) and from the Tab stop after Back; with the box clear it
// presses nothing, and it never ticks the box.
TEST_F(WizardWindowTest, ReturnPressesNextOnTheTermsStepOnceTheBoxIsTicked) {
  ButtonKeys::install();
  show();
  WizardWindow* window = controller.window();
  frame()->primaryButton()->click();
  ASSERT_EQ(flow().step(), 1);
  QTest::keyClick(inStep<QCheckBox>("termsCheck"), Qt::Key_Return);
  EXPECT_EQ(flow().step(), 1) << "Next is off until the box is ticked";
  EXPECT_FALSE(inStep<QCheckBox>("termsCheck")->isChecked());

  struct Case {
    const char* where;
    std::function<QWidget*()> focus;
  };
  const Case cases[] = {
      {"the ticked box", [&]() -> QWidget* { return inStep<QCheckBox>("termsCheck"); }},
      {"the terms' text", [&]() -> QWidget* { return inStep<TermsText>("termsText"); }},
      {"nowhere", [&]() -> QWidget* { return window; }},
      {"the stop after Back",
       [&]() -> QWidget* {
         frame()->backButton()->setFocus(Qt::MouseFocusReason);
         QTest::keyClick(frame()->backButton(), Qt::Key_Tab);
         return window->focusWidget();
       }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(flow().step(), 1) << c.where;
    inStep<QCheckBox>("termsCheck")->setChecked(true);
    QWidget* focus = c.focus();
    ASSERT_NE(focus, nullptr) << c.where;
    if (focus == window) {
      if (QWidget* held = window->focusWidget()) held->clearFocus();
    } else {
      focus->setFocus(Qt::MouseFocusReason);
    }
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(flow().step(), 2) << c.where;
    flow().back();
  }
}

// Every Tab stop of the terms step is a control that shows the focus: the page's scroll frame is
// none, and Tab into the terms' sentence lands on its first link, Shift+Tab on its last.
TEST_F(WizardWindowTest, TheTermsStepsTabStopsAreItsControlsAndLinks) {
  show();
  WizardWindow* window = controller.window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  frame()->primaryButton()->click();
  ASSERT_EQ(flow().step(), 1);
  auto* terms = inStep<TermsText>("termsText");
  auto* box = inStep<QCheckBox>("termsCheck");
  box->setFocus(Qt::TabFocusReason);
  QStringList stops;
  QStringList links;
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    stops << focus->objectName();
    if (focus == terms) links << terms->textCursor().selectedText();
  }
  EXPECT_FALSE(stops.contains(QStringLiteral("wizardScroll"))) << stops.join(u' ').toStdString();
  EXPECT_TRUE(stops.contains(QStringLiteral("wizardBack"))) << stops.join(u' ').toStdString();
  ASSERT_FALSE(links.isEmpty());
  for (const QString& link : links) EXPECT_FALSE(link.isEmpty()) << "the sentence is never a stop without a link";
  EXPECT_TRUE(links.contains(QStringLiteral("Terms of Use")));
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), terms);
  EXPECT_EQ(terms->textCursor().selectedText(), QStringLiteral("Privacy Policy"));
}

// The disabled Next reads as a light, quiet button, not a black box: the style drops the opacity
// of a translucent button colour, so the disabled colour must be an opaque one.
TEST_F(WizardWindowTest, TheDisabledNextIsAQuietLightButton) {
  show();
  frame()->primaryButton()->click();
  QPushButton* next = frame()->primaryButton();
  ASSERT_FALSE(next->isEnabled());
  const QImage face = next->grab().toImage();
  // A point of the face left of the label, clear of the rounded edge.
  const QColor ground = face.pixelColor(6, face.height() / 2);
  EXPECT_GT(ground.lightness(), 200) << qPrintable(ground.name());
}

// With no terms or privacy address (this build names none), each name on the terms step opens
// the text shipped with the app, in the interface language, by a click on it.
TEST_F(WizardWindowTest, TheTermsStepOpensTheShippedTextsItAsksToAccept) {
  for (const UILanguage chosen : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(chosen);
    show();
    goTo(1);
    auto* sentence = inStep<TermsText>("termsText");
    ASSERT_NE(sentence, nullptr);
    for (const QString name : {"terms", "privacy"}) {
      SCOPED_TRACE(name.toStdString());
      // Where the name is drawn: the first character of its anchor.
      QTextCursor at(sentence->document());
      while (!at.atEnd() && at.charFormat().anchorHref() != "ambrel-text:" + name) at.movePosition(QTextCursor::NextCharacter);
      ASSERT_FALSE(at.atEnd()) << "the name is no link";
      at.movePosition(QTextCursor::NextCharacter);
      const QPoint point = sentence->cursorRect(at).center() - QPoint(2, 0);
      QTest::mouseClick(sentence->viewport(), Qt::LeftButton, {}, point);
      ShippedTextWindow* shown = nullptr;
      ASSERT_TRUE(testenv::waitUntil([&] {
        shown = controller.window()->findChild<ShippedTextWindow*>("shippedText." + name);
        return shown && shown->isVisible();
      }));
      EXPECT_EQ(shown->text()->text(), ShippedTexts::markdown(name, chosen));
      EXPECT_FALSE(shown->text()->text().isEmpty());
      shown->findChild<QPushButton*>("shippedTextClose")->click();
      ASSERT_TRUE(testenv::waitUntil([&] { return !controller.window()->findChild<ShippedTextWindow*>("shippedText." + name); }));
    }
    controller.window()->close();
  }
}

// The shipped privacy text names what the app stores and the switch that governs the metrics as
// the app itself names them, in each language.
TEST_F(WizardWindowTest, TheShippedTextsUseTheAppsOwnNames) {
  for (const UILanguage chosen : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(chosen);
    const QString privacy = ShippedTexts::markdown("privacy", chosen);
    const QString terms = ShippedTexts::markdown("terms", chosen);
    EXPECT_TRUE(privacy.contains(QStringLiteral("\"%1\"").arg(localized("Send anonymous usage metrics"))));
    EXPECT_TRUE(privacy.contains(QStringLiteral("\"%1\"").arg(localized("Perm Always Title"))));
    EXPECT_TRUE(terms.contains(QStringLiteral("\"%1\"").arg(localized("Perm Always Title"))));
    EXPECT_TRUE(privacy.contains(Paths::tildeShortened(Paths::stateDirectory()) + "/"));
    EXPECT_TRUE(privacy.contains(QStringLiteral("~/.claude/settings.json")));
    EXPECT_TRUE(terms.contains(localized("Shipped Privacy Title"))) << "the terms point at the privacy text by its name";
  }
  EXPECT_TRUE(ShippedTexts::markdown("other", UILanguage::english).isEmpty());
}

TEST_F(WizardWindowTest, LanguageSwitchRetranslatesInPlaceWithoutRefreshing) {
  show();
  const QString title = controller.window()->windowTitle();
  const int reads = sources->statusReads;
  QPushButton* portuguese = nullptr;
  for (auto* button : inStep<QWidget>("languageSwitch")->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Português")) portuguese = button;
  ASSERT_NE(portuguese, nullptr);
  portuguese->click();
  EXPECT_EQ(QSettings().value("uiLanguage").toString(), "pt");
  EXPECT_EQ(flow().step(), 0);
  EXPECT_EQ(frame()->primaryButton()->text(), localized("Get Started"));
  EXPECT_NE(frame()->primaryButton()->text(), "Get Started");
  EXPECT_TRUE(frame()->caption()->text().contains(localized("Welcome").toUpper()));
  EXPECT_EQ(controller.window()->windowTitle(), title);
  EXPECT_EQ(sources->statusReads, reads);
}

TEST_F(WizardWindowTest, PermissionRowsTagsAndOneRequestAtATime) {
  show();
  goTo(2);
  QList<PermissionRow*> rows = frame()->content()->findChildren<PermissionRow*>();
  ASSERT_EQ(rows.size(), 4);
  const Permission order[] = {Permission::camera, Permission::microphone, Permission::speech, Permission::accessibility};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i]->permission(), order[i]);
    const QString tag = rows[i]->findChild<QLabel*>("permissionTag")->text();
    EXPECT_EQ(tag, (i == 3 ? localized("Optional") : localized("Required")).toUpper());
  }
  sources->holdRequests = true;
  rows[0]->grantButton()->click();
  rows[0]->grantButton()->click();
  EXPECT_EQ(sources->requests.size(), 1u);
  sources->onRequest = [this](Permission) { sources->statuses[Permission::camera] = PermissionSources::Status::denied; };
  sources->answerRequests();
  EXPECT_FALSE(rows[0]->requestRunning());
  // All refused: the footer still moves on.
  for (auto& [permission, status] : sources->statuses) status = PermissionSources::Status::denied;
  center->refresh();
  EXPECT_TRUE(frame()->primaryButton()->isEnabled());
  frame()->primaryButton()->click();
  EXPECT_EQ(flow().step(), 3);
}

TEST_F(WizardWindowTest, AllGrantedRowsShowNoButton) {
  for (auto& [permission, status] : sources->statuses) status = PermissionSources::Status::authorized;
  sources->trusted = true;
  show();
  goTo(2);
  for (PermissionRow* row : frame()->content()->findChildren<PermissionRow*>()) {
    SCOPED_TRACE(static_cast<int>(row->permission()));
    EXPECT_EQ(row->shownState(), PermState::granted);
    EXPECT_TRUE(row->grantButton()->isHidden());
    EXPECT_TRUE(row->openSettingsButton()->isHidden());
  }
}

TEST_F(WizardWindowTest, ConnectStepInstallsOnlyThisBuildsCommand) {
  show();
  goTo(3);
  auto* install = inStep<QPushButton>("installCommand");
  ASSERT_NE(install, nullptr);
  // No ferrule: the install returns and the row is unchanged.
  install->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return install->isEnabled(); }, testenv::kSlowWait));
  EXPECT_FALSE(install->isHidden());

  // A link to another copy's ferrule does not count; this build's installer replaces it.
  QDir().mkpath(dir.filePath("bin"));
  QDir().mkpath(dir.filePath("other"));
  ASSERT_TRUE(testenv::writeFile(dir.filePath("other/ferrule"), "#!/bin/sh\n"));
  ASSERT_TRUE(QFile::link(dir.filePath("other/ferrule"), dir.filePath("bin/ambrel-claude")));
  ASSERT_TRUE(testenv::writeFile(dir.filePath("ferrule"),
                                 QStringLiteral("#!/bin/sh\nln -sf \"%1\" \"%2\"\n")
                                     .arg(dir.filePath("ferrule"), dir.filePath("bin/ambrel-claude"))
                                     .toUtf8()));
  QFile(dir.filePath("ferrule")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(ChannelManager::isInstalled(dir.filePath("ferrule"), {dir.filePath("bin")}));
  install->click();
  EXPECT_FALSE(install->isEnabled());  // no second install while one runs
  auto* mark = inStep<QWidget>("cliInstalledMark");
  ASSERT_TRUE(testenv::waitUntil([&] { return !mark->isHidden(); }, testenv::kSlowWait));
  EXPECT_TRUE(install->isHidden());

  // A cancelled folder chooser starts nothing, and the wizard stays.
  inStep<QPushButton>("openSession")->click();
  EXPECT_EQ(folderChoices, 1);
  EXPECT_EQ(terminalsStarted, 0);
  EXPECT_EQ(flow().step(), 3);
}

TEST_F(WizardWindowTest, HookRowTellsWhetherTheHookIsConnected) {
  show();
  goTo(3);
  auto* hook = inStep<QWidget>("hookRow");
  ASSERT_NE(hook, nullptr);
  const auto hooked = [&] {
    for (QObject* child : hook->children())
      if (child->property("hooked").isValid()) return child->property("hooked").toBool();
    return false;
  };
  // A connector that never installed the hook: the row warns instead of showing the seal.
  ASSERT_FALSE(connector.connected().value(HookConnector::Assistant::claudeCode, false));
  EXPECT_FALSE(hooked());
  Q_EMIT connector.connectedChanged(HookConnector::Assistant::claudeCode, false);
  EXPECT_FALSE(hooked());
}

TEST_F(WizardWindowTest, TutorialStepGridAndFullTutorial) {
  show();
  goTo(4);
  auto* grid = inStep<QWidget>("gestureGrid");
  ASSERT_NE(grid, nullptr);
  auto* layout = static_cast<QGridLayout*>(grid->layout());
  EXPECT_EQ(layout->rowCount(), 3);
  EXPECT_EQ(layout->columnCount(), 2);
  EXPECT_EQ(layout->count(), 6);
  inStep<QPushButton>("fullTutorial")->click();
  inStep<QPushButton>("fullTutorial")->click();
  EXPECT_EQ(tutorialsOpened, 2);
  EXPECT_EQ(flow().step(), 4);
  frame()->skipButton()->click();
  EXPECT_EQ(flow().step(), 5);
  EXPECT_TRUE(frame()->skipButton()->isHidden());
  EXPECT_EQ(frame()->primaryButton()->text(), localized("Finish"));
}

}  // namespace
