// The vault window on the real store (the master key in whatever Secret Service the session bus
// offers) as a client of a test desktop. It prints the screen centre of the first variable's value
// field once the window is up, and clicks that row's copy button when a line "copy" arrives on
// standard input. The owner check always succeeds: the desktop has no login password to type.
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <unistd.h>

#include "platform/auth/device_owner_auth.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_var_row.h"
#include "vault/view/env_vault_editor.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/env_vault_window.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

class AcceptingAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override { done(true, std::nullopt); }
};

class NoChooser : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(std::nullopt); }
};

class NoConfirmer : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget*, const QString&, std::function<void(bool)> answer) override { answer(false); }
};

void say(const QByteArray& line) {
  std::fputs((line + '\n').constData(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AcceptingAuth auth;
  NoChooser chooser;
  NoConfirmer confirmer;
  EnvVaultStore store;
  EnvVaultWindow window(new EnvVaultView(store, auth, chooser, confirmer));
  window.show();
  window.centerOnScreenAt(window.screen()->geometry().center());

  auto firstRow = [&]() -> EnvVarRow* { return window.view()->editor()->visibleRows().value(0); };
  QTimer reporter;
  QObject::connect(&reporter, &QTimer::timeout, &app, [&] {
    EnvVarRow* row = firstRow();
    if (!window.isVisible() || !row || !row->valueField()->isVisible()) return;
    reporter.stop();
    const QPoint centre = row->valueField()->mapToGlobal(row->valueField()->rect().center());
    say("field " + QByteArray::number(centre.x()) + " " + QByteArray::number(centre.y()));
  });
  reporter.start(100);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      input.setEnabled(false);
      return;
    }
    pending.append(buffer, got);
    while (pending.contains('\n')) {
      const QByteArray line = pending.left(pending.indexOf('\n'));
      pending.remove(0, line.size() + 1);
      if (line == "copy" && firstRow()) {
        firstRow()->copyButton()->click();
        say("copied");
      }
    }
  });
  return app.exec();
}
