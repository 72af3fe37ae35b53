// Times the two per-keystroke paths of the vault window's templates, offscreen:
//  1. one keystroke at the end of a 1 MiB dotenv text in the import sheet, until the text is
//     parsed again and the preview model rebuilt, against EnvDotenvParser::parse of the same
//     text alone in the same run (and, for information, with the list view laid out too);
//  2. one keystroke in a gateway vault's model field in the vault window, over a store of 50
//     vaults of 20 variables, until the sealed file is rewritten, against EnvVaultStore::upsert
//     of the same key alone in the same run.
//   bench_vault_templates [keystrokes]      ($HOME is a temporary folder, given by run.sh)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextStream>

#include <algorithm>

#include "../common/bench_vaults.h"
#include "../common/inert_vault_seams.h"
#include "gateways/view/gateway_model_field.h"
#include "platform/auth/device_owner_auth.h"
#include "vault/env_dotenv_parser.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_import_preview_model.h"
#include "vault/view/env_import_sheet.h"
#include "vault/view/env_vault_editor.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/templates/gateway_panel.h"
#include "vault/view/templates/template_panels.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

void typeOne(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

double millis(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// A dotenv text of at least 1 MiB: assignments of every form the parser takes (plain, quoted,
// exported, commented) and, every fiftieth line, one it refuses.
QString dotenvText() {
  QString text;
  for (int i = 0; text.size() < 1024 * 1024; ++i) {
    switch (i % 5) {
      case 0: text += QStringLiteral("KEY_%1=value-%1\n").arg(i); break;
      case 1: text += QStringLiteral("export EXPORTED_%1=\"quoted value %1\"\n").arg(i); break;
      case 2: text += QStringLiteral("SINGLE_%1='single $HOME %1'\n").arg(i); break;
      case 3: text += QStringLiteral("# a comment line %1\n").arg(i); break;
      default: text += QStringLiteral("TRAILING_%1=plain # note\n").arg(i); break;
    }
    if (i % 50 == 49) text += QStringLiteral("a line without an assignment %1\n").arg(i);
  }
  return text;
}

bool benchImportSheet(EnvVaultStore& store, const QString& vaultId, int keys) {
  benchvault::NoChooser chooser;
  EnvImportSheet sheet(store, vaultId, chooser);
  sheet.show();
  sheet.setTexto(dotenvText());
  QPlainTextEdit* editor = sheet.editor();
  editor->setFocus();
  editor->moveCursor(QTextCursor::End);
  QList<double> typed, laidOut, parsed;
  for (int i = 0; i < keys; ++i) {
    const int rowsBefore = sheet.model()->rowCount();
    QElapsedTimer timer;
    timer.start();
    // The last line grows into a new assignment and back: each key changes the rows.
    typeOne(editor, i % 2 ? Qt::Key_Backspace : Qt::Key_Equal, i % 2 ? QString(QChar(8)) : QStringLiteral("="));
    typed.append(millis(timer));
    QApplication::processEvents();
    laidOut.append(millis(timer));
    if (sheet.model()->rowCount() == rowsBefore) return false;

    timer.restart();
    const QList<EnvDotenvParser::Line> lines = EnvDotenvParser::parse(sheet.texto());
    parsed.append(millis(timer));
    if (lines.isEmpty()) return false;
  }
  const double key = benchMedian(typed), parse = benchMedian(parsed);
  out() << "import sheet, " << sheet.texto().toUtf8().size() / 1024 << " KiB, " << sheet.model()->rowCount()
        << " rows: keystroke until the preview model is rebuilt, median " << QString::number(key, 'f', 2)
        << " ms (target < 40 ms)\n";
  out() << "parse alone: median " << QString::number(parse, 'f', 2) << " ms; ratio "
        << QString::number(key / parse, 'f', 2) << " (target <= 1.5)\n";
  out() << "with the list view laid out as well: median " << QString::number(benchMedian(laidOut), 'f', 2) << " ms\n";
  return true;
}

bool benchPanelField(EnvVaultStore& store, const EnvVault& gateway, int keys) {
  benchvault::NoAuth auth;
  benchvault::NoChooser chooser;
  benchvault::NoConfirmer confirmer;
  EnvVaultView view(store, auth, chooser, confirmer);
  view.show();
  view.select(gateway.id);
  auto* panel = qobject_cast<GatewayPanel*>(view.editor()->panels()->panel(VaultKind::gateway));
  if (!panel) return false;
  QLineEdit* field = panel->modelField()->field();
  field->setFocus();
  const QString file = EnvVaultStore::file();
  const auto modelOf = [&store, &gateway](const QString& key) {
    const std::optional<EnvVault> held = store.vault(gateway.id);
    for (const EnvVar& var : held->vars)
      if (var.key == key) return var.value;
    return QString();
  };
  QList<double> typed, direct;
  for (int i = 0; i < keys; ++i) {
    const QDateTime before = QFileInfo(file).lastModified();
    QElapsedTimer timer;
    timer.start();
    typeOne(field, Qt::Key_A, QStringLiteral("a"));
    QApplication::processEvents();
    typed.append(millis(timer));
    if (modelOf(QStringLiteral("ANTHROPIC_MODEL")) != field->text() || QFileInfo(file).lastModified() < before)
      return false;

    // The reference: the same write without the window, to the fast model's key.
    const QString value = modelOf(QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL")) + QLatin1Char('b');
    timer.restart();
    store.upsert(QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"), value, gateway.id);
    QApplication::processEvents();
    direct.append(millis(timer));
    if (modelOf(QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL")) != value) return false;
  }
  const double key = benchMedian(typed), upsert = benchMedian(direct);
  out() << "gateway panel model field, 51 vaults: keystroke until the file is rewritten, median "
        << QString::number(key, 'f', 2) << " ms\n";
  out() << "store upsert alone: median " << QString::number(upsert, 'f', 2) << " ms; ratio "
        << QString::number(key / upsert, 'f', 2) << " (target <= 1.5)\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int keys = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x2a'));
  EnvVaultStore store;
  store.setVaults(benchVaults());
  store.save();
  const EnvVault gateway = store.create(QStringLiteral("Gateway"), VaultKind::gateway);
  store.upsert(QStringLiteral("ANTHROPIC_BASE_URL"), QStringLiteral("http://127.0.0.1:9"), gateway.id);
  store.upsert(QStringLiteral("ANTHROPIC_MODEL"), QStringLiteral("m"), gateway.id);
  store.upsert(QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"), QStringLiteral("f"), gateway.id);
  if (!benchImportSheet(store, store.vaults().first().id, keys)) {
    out() << "import sheet: a keystroke did not change the preview\n";
    return 1;
  }
  if (!benchPanelField(store, gateway, keys)) {
    out() << "gateway panel: a keystroke did not reach the file\n";
    return 1;
  }
  out().flush();
  return 0;
}
