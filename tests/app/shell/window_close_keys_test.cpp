// Escape and Ctrl+W close each of the app's own windows as its × does: the settings window and the
// tutorial as the real container makes them, the phone pairing window, the phone monitor (over a
// page without an engine) and the vault window. Each is shown, keyed from its focus widget, and
// must be hidden after, and show again after.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>

#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "phone/view/mobile_monitor_content.h"
#include "phone/view/mobile_monitor_panel.h"
#include "phone/view/mobile_monitor_web_view_controller.h"
#include "phone/view/mobile_pairing_window.h"
#include "phone/view/mobile_pairing_window_controller.h"
#include "settings/view/onboarding/tutorial_window_controller.h"
#include "settings/view/permissions_window_controller.h"
#include "shell/app_container.h"
#include "shell/onboarding_opener.h"
#include "shell/settings_window_opener.h"
#include "shell_window_test.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_vault_window.h"
#include "vault/view/env_vault_window_controller.h"

namespace {

// The monitor's page without an engine: a field that has the keyboard, as the web view would.
class FieldContent : public MobileMonitorContent {
 public:
  QWidget* widget() override { return field_; }
  void load(const QUrl&) override {}
  void setFrozen(bool) override {}

 private:
  QLineEdit* field_ = new QLineEdit;
};

class WindowCloseKeysTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    QDir().mkpath(testenv::home() + "/vaults");
    EnvVaultStore::setFileOverride(testenv::home() + "/vaults/vaults.enc.json");
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x2a'));
  }
  void TearDown() override {
    EnvVaultStore::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
    for (const auto holder : {DockPresence::Holder::tutorialWindow, DockPresence::Holder::vaultWindow})
      DockPresence::release(holder);
    ShellWindowTest::TearDown();
  }
};

// Where the keyboard is in `window`: its focus widget, else the window itself.
QWidget* keyed(QWidget* window) {
  QWidget* focus = window->focusWidget();
  return focus ? focus : window;
}

TEST_F(WindowCloseKeysTest, EscapeAndCtrlWCloseEachWindowAsItsCrossDoes) {
  AppContainer container(noHelper_.path());
  MobilePairingWindowController pairing;
  MobileMonitorWebViewController::Parts monitorParts;
  monitorParts.makeContent = [] { return std::make_unique<FieldContent>(); };
  monitorParts.availableGeometry = [](const QWidget*) -> std::optional<QRectF> { return QRectF(0, 0, 1440, 900); };
  MobileMonitorWebViewController monitor(std::move(monitorParts));
  EnvVaultStore vaults;

  struct Window {
    const char* name;
    std::function<QWidget*()> open;
  };
  const Window windows[] = {
      {"Settings",
       [&]() -> QWidget* {
         SettingsWindowOpener::open(container);
         return container.permissionsWindow()->window();
       }},
      {"Tutorial",
       [&]() -> QWidget* {
         OnboardingOpener::openTutorial(container);
         return container.tutorialWindow()->window();
       }},
      {"Phone Pairing",
       [&]() -> QWidget* {
         pairing.show(nullptr, [] { return false; }, [](bool) {});
         return pairing.window();
       }},
      {"Monitor",
       [&]() -> QWidget* {
         monitor.show(QStringLiteral("http://127.0.0.1:8811/?token=t&embed=1"));
         if (monitor.panel()) monitor.panel()->findChild<QLineEdit*>()->setFocus();
         return monitor.panel();
       }},
      {"Vaults",
       [&]() -> QWidget* {
         EnvVaultWindowController::shared().show(vaults);
         return EnvVaultWindowController::shared().window();
       }},
  };
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Key keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
  for (const Window& w : windows) {
    for (const Key& k : keys) {
      QWidget* window = w.open();
      ASSERT_NE(window, nullptr) << w.name;
      ASSERT_TRUE(window->isVisible()) << w.name;
      QTest::keyClick(keyed(window), k.key, k.modifiers);
      EXPECT_FALSE(window->isVisible()) << w.name << " after " << k.name;
    }
    EXPECT_EQ(w.open()->isVisible(), true) << w.name << " shows again";
    w.open()->close();
  }
  EXPECT_FALSE(DockPresence::holders().count(DockPresence::Holder::settingsWindow));
  EXPECT_FALSE(DockPresence::holders().count(DockPresence::Holder::vaultWindow));
}

}  // namespace
