// A real Secret Service for a test: a private dbus-daemon (no service activation, so nothing else
// answers for the secrets) and gnome-keyring-daemon's secrets component unlocked with a login
// keyring in the temporary HOME. DBUS_SESSION_BUS_ADDRESS points at the private bus while it runs.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "support/private_bus.h"

class PrivateSecretService {
 public:
  struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return finished && exitCode == 0; }
  };

  ~PrivateSecretService() { stop(); }

  // Starts both daemons and waits until the login collection answers; false with `why` if not.
  bool start(QString* why);
  void stop();
  // Ends the keyring daemon, the bus staying up.
  void killKeyring();
  // Locks the login collection through the service's own Lock call.
  bool lockLogin();
  PrivateBus& bus() { return *bus_; }

  static Run run(const QString& program, const QStringList& arguments, const QByteArray& input = {});
  // The attributes of the vault's master-key item, as secret-tool takes them.
  static const QStringList& masterKeyItem();
  // How many master-key items the keyring holds, locked ones included.
  static int masterKeyItemCount();
  // The plaintext of a sealed envelope file, opened by python3-cryptography under the key that
  // secret-tool reads back (an independent AES-GCM); "python failed: …" when it cannot.
  static QByteArray openSealedWithPython(const QString& path);
  static Run secretTool(const QStringList& arguments, const QByteArray& input = {}) {
    return run(QStringLiteral("secret-tool"), arguments, input);
  }

 private:
  bool loginCollectionReady();

  std::unique_ptr<PrivateBus> bus_;
  QProcess keyring_;
};

// A test with the private Secret Service running.
class RealSecretServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    ASSERT_TRUE(secrets.start(&why)) << why.toStdString();
  }
  void TearDown() override { secrets.stop(); }

  PrivateSecretService secrets;
};
