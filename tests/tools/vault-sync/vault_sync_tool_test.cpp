// The vault-sync tool as processes over a real Secret Service: two homes share one sync folder,
// a vault made in one reaches the other, and neither the code nor a value is printed or stored in
// the folder in the clear.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>

#include "support/fifo_watchdog.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"

namespace {

class VaultSyncToolTest : public RealSecretServiceTest {
 protected:
  PrivateSecretService::Run as(const QString& home, const QString& program, const QStringList& arguments,
                               const QByteArray& input = {}) {
    QDir().mkpath(home);
    const QByteArray saved = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    auto run = PrivateSecretService::run(testenv::binary(program), arguments, input);
    qputenv("HOME", saved);
    return run;
  }
  QString homeA = testenv::home() + "/A";
  QString homeB = testenv::home() + "/B";
  QString folder = testenv::home() + "/S";
};

TEST_F(VaultSyncToolTest, TwoHomesConvergeThroughOneFolder) {
  QDir().mkpath(folder);
  ASSERT_TRUE(as(homeA, "vault-check", {"create", "Project"}).ok());
  ASSERT_TRUE(as(homeA, "vault-check", {"set", "project", "API_TOKEN"}, "tok-41a2b3").ok());

  const QString codeFile = testenv::home() + "/code.txt";
  const auto created = as(homeB, "vault-sync", {"--folder", folder, "create", "--code-file", codeFile});
  ASSERT_TRUE(created.ok()) << created.err.toStdString();
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(codeFile).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const QByteArray code = testenv::readFile(codeFile).trimmed();
  EXPECT_EQ(code.size(), 64);
  EXPECT_FALSE(created.out.contains(code.left(9)));

  const auto joined = as(homeA, "vault-sync", {"--folder", folder, "join", "--code-file", codeFile});
  ASSERT_TRUE(joined.ok()) << joined.err.toStdString();
  EXPECT_TRUE(joined.out.contains("status idle")) << joined.out.toStdString();

  const auto synced = as(homeB, "vault-sync", {"sync"});
  ASSERT_TRUE(synced.ok()) << synced.err.toStdString() << synced.out.toStdString();
  EXPECT_TRUE(synced.out.contains("vaults 1")) << synced.out.toStdString();
  const auto listed = as(homeB, "vault-check", {"list"});
  EXPECT_TRUE(listed.out.contains("API_TOKEN")) << listed.out.toStdString();

  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    const QByteArray bytes = testenv::readFile(it.next());
    ++files;
    EXPECT_FALSE(bytes.contains("API_TOKEN") || bytes.contains("tok-41a2b3") || bytes.contains("Project"));
  }
  EXPECT_EQ(files, 2);

  const auto status = as(homeA, "vault-sync", {"status"});
  EXPECT_TRUE(status.out.contains("status idle"));
  EXPECT_FALSE(status.out.contains(code.left(9)));
  const auto usage = as(homeA, "vault-sync", {"join"});
  EXPECT_EQ(usage.exitCode, 2);
}

// A code file that is a FIFO is refused at once, as the app refuses one: the tool never waits on it.
TEST_F(VaultSyncToolTest, JoinRefusesAFifoCodeFileAtOnce) {
  QDir().mkpath(folder);
  const QString fifo = testenv::home() + "/code.fifo";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  PrivateSecretService::Run joined;
  EXPECT_TRUE(testenv::finishesPastFifo(fifo, [&] {
    joined = as(homeA, "vault-sync", {"--folder", folder, "join", "--code-file", fifo});
  })) << "the tool waited on the FIFO";
  EXPECT_EQ(joined.exitCode, 1);
  EXPECT_TRUE(joined.err.contains("cannot read the code file")) << joined.err.toStdString();
}

}  // namespace
