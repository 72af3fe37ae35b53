// Revealing a file on a private bus: a python3-dbusmock FileManager1 that answers, none at all,
// and one that never answers.
#include "platform/dbus/file_manager_reveal.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <memory>

#include "bus_mocks.h"
#include "kit/text/native_name.h"
#include "support/test_env.h"

namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

class Reveal : public busmocks::BusTest {
 protected:
  ~Reveal() override {
    if (mock_) {
      mock_->kill();
      mock_->waitForFinished(3000);
    }
  }

  // A FileManager1 whose ShowItems runs `code`, its calls logged.
  bool startFileManager(const QString& code) {
    log_ = QDir(testenv::home()).filePath(QStringLiteral("file-manager-calls.log"));
    QFile::remove(log_);
    mock_ = std::make_unique<QProcess>();
    mock_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock_->setStandardOutputFile(QProcess::nullDevice());
    mock_->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("-l"), log_,
                                                      kFileManager, kFileManagerPath, kFileManager});
    if (!mock_->waitForStarted(5000)) return false;
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!testenv::waitUntil([&] { return bus->isServiceRegistered(kFileManager).value(); }, testenv::kSlowWait)) return false;
    return busmocks::BusMocks::call(kFileManager, kFileManagerPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                    QStringLiteral("AddMethod"),
                                    {kFileManager, QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), code})
               .type() == QDBusMessage::ReplyMessage;
  }

  QString calls() const { return QString::fromUtf8(testenv::readFile(log_)); }

  std::unique_ptr<QProcess> mock_;
  QString log_;
  QStringList fallbacks;
};

}  // namespace

TEST_F(Reveal, AsksTheFileManagerToShowTheFilesUri) {
  ASSERT_TRUE(startFileManager(QString()));
  const QString path = NativeName::decode("/work/tree/caf\xe9 x.txt");
  FileManagerReveal::reveal(path, [this](const QString& folder) { fallbacks.append(folder); });
  ASSERT_TRUE(testenv::waitUntil([&] { return calls().contains(QStringLiteral("ShowItems")); }));
  EXPECT_TRUE(calls().contains(QStringLiteral("file:///work/tree/caf%E9%20x.txt"))) << calls().toStdString();
  EXPECT_EQ(FileManagerReveal::fileUri(path), QStringLiteral("file:///work/tree/caf%E9%20x.txt"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(fallbacks.isEmpty());
}

TEST_F(Reveal, WithoutAFileManagerTheParentFolderOpens) {
  FileManagerReveal::reveal(QStringLiteral("/work/tree/a.txt"), [this](const QString& folder) { fallbacks.append(folder); });
  EXPECT_TRUE(testenv::waitUntil([&] { return !fallbacks.isEmpty(); }));
  EXPECT_EQ(fallbacks, QStringList{QStringLiteral("/work/tree")});
}

TEST_F(Reveal, AFileManagerThatNeverAnswersFallsBackAfterTheDeadlineWithoutStallingTheLoop) {
  ASSERT_TRUE(startFileManager(QStringLiteral("import time; time.sleep(30)")));
  QElapsedTimer clock;
  qint64 longestGap = 0;
  qint64 last = 0;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, clock.elapsed() - last);
    last = clock.elapsed();
  });
  clock.start();
  tick.start();
  FileManagerReveal::reveal(QStringLiteral("/work/tree/a.txt"), [this](const QString& folder) { fallbacks.append(folder); });
  ASSERT_TRUE(testenv::waitUntil([&] { return !fallbacks.isEmpty(); }));
  EXPECT_GE(clock.elapsed(), FileManagerReveal::deadlineMs - 100);
  EXPECT_EQ(fallbacks, QStringList{QStringLiteral("/work/tree")});
  EXPECT_LT(longestGap, 100) << "the main thread stalled";
}
