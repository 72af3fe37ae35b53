// The vault window is centred on the screen under the pointer, on two offscreen screens of
// different sizes; a pointer on no screen falls back to the primary one.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "app/vault/vault_store_fixture.h"
#include "platform/auth/device_owner_auth.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/env_vault_window.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

class NoAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override { done(false, std::nullopt); }
};
class NoFile : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(std::nullopt); }
};
class NoDelete : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget*, const QString&, std::function<void(bool)> answer) override { answer(false); }
};

class VaultWindowScreensTest : public VaultStoreFixture {};

TEST_F(VaultWindowScreensTest, CentresOnTheScreenUnderThePointer) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the two-screen configuration";
  EnvVaultStore store;
  NoAuth auth;
  NoFile chooser;
  NoDelete confirmer;
  EnvVaultWindow window(new EnvVaultView(store, auth, chooser, confirmer));
  window.show();
  struct Case {
    QPoint pointer;
    QRect screen;
  };
  const Case cases[] = {
      {{1500, 400}, {1280, 0, 1024, 768}},
      {{100, 100}, {0, 0, 1280, 800}},
      {{5000, 5000}, QGuiApplication::primaryScreen()->availableGeometry()},
  };
  for (const Case& c : cases) {
    window.centerOnScreenAt(c.pointer);
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(window.size(), QSize(EnvVaultView::width, EnvVaultView::height));
    EXPECT_LE(std::abs(frame.center().x() - c.screen.center().x()), 1) << c.pointer.x();
    EXPECT_LE(std::abs(frame.center().y() - c.screen.center().y()), 1) << c.pointer.x();
    EXPECT_TRUE(c.screen.contains(frame)) << c.pointer.x();
  }
}

}  // namespace
