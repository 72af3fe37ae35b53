#include "support/secret_service_fixture.h"

#include <QStandardPaths>

#include "support/test_env.h"

PrivateSecretService::Run PrivateSecretService::run(const QString& program, const QStringList& arguments,
                                                    const QByteArray& input) {
  QProcess process;
  process.start(program, arguments);
  Run result;
  if (!process.waitForStarted(10000)) return result;
  if (!input.isEmpty()) process.write(input);
  process.closeWriteChannel();
  result.finished = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit;
  if (!result.finished) {
    process.kill();
    process.waitForFinished(2000);
  }
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

bool PrivateSecretService::start(QString* why) {
  for (const char* tool : {"dbus-daemon", "dbus-send", "gnome-keyring-daemon", "secret-tool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      *why = QString::fromLatin1(tool) + QStringLiteral(" is not installed");
      return false;
    }
  bus_ = std::make_unique<PrivateBus>();
  if (bus_->address().isEmpty()) {
    *why = bus_->failure();
    return false;
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
  keyring_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  keyring_.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
  if (!keyring_.waitForStarted()) {
    *why = QStringLiteral("gnome-keyring-daemon did not start");
    return false;
  }
  keyring_.write("test password");
  keyring_.closeWriteChannel();
  // The daemon takes a moment to claim its name and make the login keyring.
  if (!testenv::waitUntil([&] { return loginCollectionReady(); }, std::chrono::seconds(20))) {
    *why = QStringLiteral("the login keyring did not appear: ") + QString::fromUtf8(keyring_.readAllStandardError());
    return false;
  }
  return true;
}

bool PrivateSecretService::loginCollectionReady() {
  const Run alias = run(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                         QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"), QStringLiteral("string:default")});
  return alias.ok() && alias.out.contains("/org/freedesktop/secrets/collection/");
}

bool PrivateSecretService::lockLogin() {
  return run(QStringLiteral("dbus-send"),
             {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.secrets"),
              QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service.Lock"),
              QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")})
      .ok();
}

void PrivateSecretService::killKeyring() {
  keyring_.kill();
  keyring_.waitForFinished(5000);
}

void PrivateSecretService::stop() {
  if (keyring_.state() != QProcess::NotRunning) {
    keyring_.kill();
    keyring_.waitForFinished(5000);
  }
  bus_.reset();
}

const QStringList& PrivateSecretService::masterKeyItem() {
  static const QStringList item{"service", "com.quenlow.ambrel.vault", "account", "masterKey.v1"};
  return item;
}

int PrivateSecretService::masterKeyItemCount() {
  const Run listed = secretTool(QStringList{"search", "--all"} + masterKeyItem());
  return int((listed.out + listed.err).count("attribute.account = masterKey.v1"));
}

QByteArray PrivateSecretService::openSealedWithPython(const QString& path) {
  const QByteArray script = R"PY(
import base64, json, subprocess, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
key = subprocess.run(["secret-tool", "lookup"] + sys.argv[2:], capture_output=True, check=True).stdout
box = base64.b64decode(json.load(open(sys.argv[1]))["box"], validate=True)
plain = AESGCM(key).decrypt(box[:12], box[12:], None)
assert len(box) == len(plain) + 28
sys.stdout.write(plain.decode())
)PY";
  const Run opened = run("/usr/bin/python3", QStringList{"-c", QString::fromUtf8(script), path} + masterKeyItem());
  return opened.ok() ? opened.out : "python failed: " + opened.err;
}
