// The system's D-Bus services as python3-dbusmock plays them, on the private bus dbus-run-session
// gives this test process (which serves as the system bus too): logind, UPower and a plain
// ScreenSaver. Each mock is stopped when this goes away.
#pragma once

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

namespace busmocks {

// Points the system bus at the session bus; call before anything asks for the system bus.
// False when no private bus runs.
bool useSessionBusAsSystemBus();

class BusMocks {
 public:
  ~BusMocks();

  // `-t logind --system`, with one session "c1" of ours (XDG_SESSION_ID is set to it).
  bool startLogind();
  // `-t upower --system` with OnBattery as given.
  bool startUPower(bool onBattery);
  // A plain org.freedesktop.ScreenSaver with Inhibit(ss)→u and UnInhibit(u); `inhibitCode` is the
  // Python that answers Inhibit. Calls are logged to screenSaverLog().
  bool startScreenSaver(const QString& inhibitCode = QStringLiteral("ret = dbus.UInt32(7)"));
  // A plain login1 Manager whose Inhibit answers with `code` and signature `outSignature`.
  bool startPlainLogind(const QString& outSignature, const QString& code);
  void stop(const QString& service);

  // A blocking call to a mock (tests only).
  static QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                           const QString& method, const QVariantList& arguments = {});
  // What logind's ListInhibitors answers: what, who, why, mode of each.
  static QList<QStringList> inhibitors();
  // Emits a signal from a mock object through its Mock interface.
  static void emitSignal(const QString& service, const QString& path, const QString& interface,
                         const QString& name, const QString& signature, const QVariantList& arguments);
  // Method calls the ScreenSaver mock logged, one per line without the time stamp.
  QStringList screenSaverCalls() const;

 private:
  bool start(const QString& service, const QStringList& arguments);

  struct Mock {
    QString service;
    std::unique_ptr<QProcess> process;
  };
  std::vector<Mock> mocks_;
  QString screenSaverLog_;
};

// A test on the private bus with the mocks it starts; skipped where no private bus runs. The
// app's settings start empty.
class BusTest : public ::testing::Test {
 protected:
  void SetUp() override;

  BusMocks mocks;
};

}  // namespace busmocks
