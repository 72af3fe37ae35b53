// What the vault desktop tests share: the real ambrel on a private X desktop (openbox and a tray
// host), a real Secret Service (gnome-keyring) on a private bus, and the steps a person takes to
// reach the vault window (tray menu → cockpit → the key button) and to make a vault there. Clicks land where the app's debug log says its controls are; what the app
// stored is read back through the vault tool. Everything follows the process's HOME, the home
// of the app under test. Main thread of the test.
#pragma once

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/secret_service_fixture.h"

class VaultDesktopTest : public ::testing::Test {
 protected:
  static constexpr auto kVaultDeskDeadline = std::chrono::seconds(90);

  // Starts the Secret Service and the desktop with its tray host; skips when either cannot run.
  void SetUp() override;
  void TearDown() override;

  // The settings every run of the app gets in `home`: the first run done, no usage polling.
  static void prepareHome(const QString& home);
  QProcessEnvironment appEnvironment() const;
  void startApp();
  // Ends the app and waits until it is gone.
  void stopApp();

  // The first event `name` after the first `seen` that `accept` takes, or empty at the deadline.
  static QString nextEvent(const QString& name, qsizetype seen,
                           const std::function<bool(const QString&)>& accept = [](const QString&) { return true; });
  // The newest event `name` once there are more than `seen`, or empty after `deadline`.
  static QString nextEventWithin(const QString& name, qsizetype seen, std::chrono::seconds deadline);
  static qsizetype count(const QString& name);
  void clickAt(const QString& point) const;

  // Clicks the tray icon until the menu says it opened (the first click on a fresh home may ask
  // about starting at login: Escape answers "Not Now"), and returns its "menu_shown" line.
  QString openTrayMenu();
  // The cockpit's key button ("Vaults") for the "cockpit_tabs" line `tabs`, found on a screenshot.
  QPoint vaultsButton(const QString& tabs) const;
  // Tray menu → cockpit → the key button; the window's first "vault_window_shown" line, or empty.
  QString openVaultWindow();

  // What the vault tool lists of the store of this HOME.
  QString vaultCheckList() const;
  // The keys of vault `id` as vault-check lists them, in order.
  QStringList keysOf(const QString& id) const;
  // Opens the new-vault menu and, once it is up, picks its entry `index` (0: a generic vault) by
  // keyboard.
  void newVault(int index);
  // The newest "vault_window_shown" line.
  static QString newestWindow();
  // The open button of the vault window `window`, then `path` typed into the file dialog; the
  // open sheet's "vault_open_shown" line, or empty.
  QString openFile(const QString& window, const QString& path);
  // `passphrase` typed into the open sheet `sheet` and Return; the sheet's "vault_open_review"
  // line once it shows the names to decide on, or empty.
  QString typePassphrase(const QString& sheet, const QString& passphrase);
  // The app started, its vault window's open button, `file` and `passphrase`: the review line,
  // or empty (with the desktop described in a failure).
  QString startAndReview(const QString& file, const QString& passphrase);
  // The import sheet of the selected vault with the dotenv `lines` typed into it; its
  // "env_import_preview" line once every line is ready, or empty.
  QString typeIntoImport(const QStringList& lines);
  // The same, then its import button: true once the import is done.
  bool importLines(const QStringList& lines);
  // A tool of the build run as the app's user would (this HOME, the private bus), `input` on its
  // standard input; its standard output, or empty when it failed.
  QString runTool(const QString& tool, const QStringList& arguments, const QByteArray& input = {}) const;

  PrivateSecretService secrets_;
  overlaytest::DesktopSession desktop_;
  std::unique_ptr<QProcess> app_;
};
