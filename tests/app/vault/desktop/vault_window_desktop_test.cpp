// The vault window on a private X desktop over the real Secret Service: one 760×540 window centred
// on the screen, each key typed into a value field sealed into the vault file at once (opened by
// an independent AES-GCM after every key), and a copied value served on the X clipboard with the
// password-manager hint among its targets. One test per process: GLib keeps its first bus.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "kit/localization_manager.h"
#include "support/desktop_session.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"
#include "vault/env_vault_store.h"

namespace {

QString vaultFile() { return testenv::home() + "/.ambrel/vaults.enc.json"; }

// The first variable's value as the sealed file holds it, or why it cannot be read.
QString sealedValue() {
  const QByteArray plain = PrivateSecretService::openSealedWithPython(vaultFile());
  const QJsonArray vaults = QJsonDocument::fromJson(plain).object().value("vaults").toArray();
  if (vaults.isEmpty()) return QString::fromUtf8("unreadable: " + plain.left(200));
  return vaults.first().toObject().value("vars").toArray().first().toObject().value("value").toString();
}

class VaultWindowDesktopTest : public RealSecretServiceTest {};

TEST_F(VaultWindowDesktopTest, TypedKeysAreSealedAtOnceAndACopyCarriesTheHint) {
  for (const char* tool : {"xclip", "python3"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
  {
    EnvVaultStore store;
    ASSERT_TRUE(store.state().isReady());
    const EnvVault made = store.create("Desk keys", VaultKind::generic);
    store.upsert("TOKEN", "", made.id);
  }
  ASSERT_EQ(sealedValue(), "");

  overlaytest::DesktopSession desktop;
  const QString why = desktop.start(1280, 800);
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  QProcess* client = desktop.launch(testenv::binary("vault_window_client"), {});
  QByteArray output;
  auto read = [&] { return output += client->readAllStandardOutput(); };
  ASSERT_TRUE(testenv::waitUntil([&] { return read().contains("field "); }, std::chrono::seconds(90)))
      << desktop.describe().toStdString() << client->readAllStandardError().toStdString();

  const QString window = desktop.findWindow(localized("Vaults Window Title"));
  ASSERT_FALSE(window.isEmpty()) << desktop.describe().toStdString();
  const auto geometry = desktop.geometry(window);
  ASSERT_TRUE(geometry.has_value());
  EXPECT_EQ(geometry->size(), QSize(760, 540));
  // Centred by its frame: the title bar above it shifts the client area down by a few pixels.
  EXPECT_LE(std::abs(geometry->center().x() - 640), 4) << geometry->x();
  EXPECT_LE(std::abs(geometry->center().y() - 400), 30) << geometry->y();

  const QList<QByteArray> field = output.mid(output.indexOf("field ") + 6).split('\n').first().split(' ');
  desktop.click(field.value(0).toInt(), field.value(1).toInt());
  QString sealed;
  for (const QString& typed : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
    desktop.run("xdotool", {"type", typed.right(1)});
    EXPECT_TRUE(testenv::waitUntil([&] { return (sealed = sealedValue()) == typed; }, testenv::kSlowWait))
        << "after typing " << typed.toStdString() << " the file holds " << sealed.toStdString();
  }

  client->write("copy\n");
  ASSERT_TRUE(testenv::waitUntil([&] { return read().contains("copied"); }, testenv::kSlowWait));
  QString targets;
  EXPECT_TRUE(testenv::waitUntil(
      [&] {
        targets = desktop.run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"});
        return targets.split('\n').contains("x-kde-passwordManagerHint");
      },
      testenv::kSlowWait))
      << targets.toStdString();
  EXPECT_EQ(desktop.run("xclip", {"-selection", "clipboard", "-t", "x-kde-passwordManagerHint", "-o"}), "secret");
  EXPECT_EQ(desktop.output("xclip", {"-selection", "clipboard", "-t", "UTF8_STRING", "-o"}), "abc");
  EXPECT_TRUE(desktop.run("xclip", {"-selection", "primary", "-o"}).isEmpty()) << "the primary selection is left alone";
}

}  // namespace
