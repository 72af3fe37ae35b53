// Times one keystroke in a value field of the vault window, offscreen, over a store of 50 vaults
// × 20 variables (the key from the test hook): from the key event until the sealed file is
// rewritten and the field shows the stored value. The store's own setValue over the same store,
// in the same run, is the reference. Then PBKDF2 at 600,000 rounds on one core.
//   bench_vault_window [keystrokes]      ($HOME is a temporary folder, given by run.sh)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>

#include "../common/bench_vaults.h"
#include "../common/inert_vault_seams.h"
#include "platform/auth/device_owner_auth.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_portable.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_var_row.h"
#include "vault/view/env_vault_editor.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int keys = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x2a'));
  EnvVaultStore store;
  store.setVaults(benchVaults());
  store.save();
  benchvault::NoAuth auth;
  benchvault::NoChooser chooser;
  benchvault::NoConfirmer confirmer;
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  const EnvVault target = store.vaults().at(25);
  view.select(target.id);
  EnvVarRow* row = view.editor()->row(target.vars.at(10).id);
  if (!row) return 1;
  QLineEdit* field = row->valueField();
  field->setFocus();
  const QString file = EnvVaultStore::file();

  QList<double> typed;
  QList<double> direct;
  for (int i = 0; i < keys; ++i) {
    const QDateTime before = QFileInfo(file).lastModified();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    QApplication::processEvents();
    typed.append(double(timer.nsecsElapsed()) / 1e6);
    if (store.vault(target.id)->vars.at(10).value != field->text() || QFileInfo(file).lastModified() < before) return 1;

    // The reference: the same save without the window.
    const QString value = store.vault(target.id)->vars.at(11).value + QLatin1Char('b');
    timer.restart();
    store.setValue(value, target.vars.at(11).id, target.id);
    QApplication::processEvents();
    direct.append(double(timer.nsecsElapsed()) / 1e6);
  }

  QElapsedTimer derivation;
  derivation.start();
  const auto derived = EnvVaultPortable::derive(QStringLiteral("bench"), QByteArray(32, 's'), 600000);
  const double deriveMs = double(derivation.nsecsElapsed()) / 1e6;
  if (!std::holds_alternative<QByteArray>(derived)) return 1;

  const double keystroke = benchMedian(typed);
  const double reference = benchMedian(direct);
  out() << "keystroke in the window: median " << QString::number(keystroke, 'f', 2) << " ms (" << keys
        << " keys, target < 16 ms)\n";
  out() << "store setValue alone: median " << QString::number(reference, 'f', 2) << " ms; ratio "
        << QString::number(keystroke / reference, 'f', 2) << " (target < 1.5)\n";
  out() << "derive 600000 rounds, one core: " << QString::number(deriveMs, 'f', 1) << " ms\n";
  out().flush();
  return 0;
}
