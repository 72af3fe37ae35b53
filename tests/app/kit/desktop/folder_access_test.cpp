#include "kit/desktop/folder_access.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/toaster.h"
#include "kit/desktop/dock_presence.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/folder_access_dialogs.h"
#include "support/test_env.h"

namespace {

QList<ConfirmationSheet*> openAlerts() {
  QList<ConfirmationSheet*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<ConfirmationSheet*>(w); box && box->isVisible()) out << box;
  return out;
}

QFileDialog* openPanel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Runs `step` once the predicate holds, from inside whatever modal loop is running then.
void when(std::function<bool()> ready, std::function<void()> step) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, ready, step] {
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    step();
  });
  timer->start(20);
}

QPushButton* button(ConfirmationSheet* box, const QString& text) {
  for (QPushButton* b : box->buttons())
    if (b->text() == text) return b;
  return nullptr;
}

bool holdsFolderPrompt() { return DockPresence::holders().count(DockPresence::Holder::folderPrompt) != 0; }

// Counts alerts shown (by the folder-prompt holder seen while one is up) and success toasts.
class FolderAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FolderAccessDialogs::install();  // as the shell does
    QObject::connect(&Toaster::shared(), &Toaster::presented, &context,
                     [this](const QString& message) { grants << message; });
  }
  void noteAlert() {
    ++shown;
    EXPECT_TRUE(holdsFolderPrompt());
  }
  QObject context;
  int shown = 0;
  QStringList grants;
};

TEST_F(FolderAccessTest, ProblemOfEmptyMissingAndReadableFolders) {
  EXPECT_EQ(FolderAccess::problem(""), std::nullopt);
  EXPECT_EQ(FolderAccess::problem(testenv::home()), std::nullopt);
  EXPECT_EQ(FolderAccess::problem(testenv::home() + "/missing"), QString::fromLocal8Bit(std::strerror(ENOENT)));
  QFile file(testenv::home() + "/plain-file");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(FolderAccess::problem(file.fileName()), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
}

TEST_F(FolderAccessTest, GrantCoversTheFolderItsAncestorsAndLinksNotSubfolders) {
  const QString base = testenv::home() + "/grant";
  QDir().mkpath(base + "/real/project/sub");
  QDir().mkpath(base + "/other");
  QFile::link(base + "/real/project", base + "/link");
  QFile::link(base + "/real", base + "/reallink");
  struct Case {
    const char* chosen;
    const char* target;
    bool covers;
  };
  const Case cases[] = {
      {"real/project", "real/project", true},
      {"real", "real/project", true},          // a parent
      {"", "real/project", true},              // the base itself, an ancestor
      {"real/project/sub", "real/project", false},  // a subfolder
      {"other", "real/project", false},
      {"link", "real/project", true},          // through a link to the folder
      {"real/project", "link", true},          // the real folder for a linked path
      {"reallink", "link/sub", true},
      {"real/proj", "real/project", false},    // a name prefix is no ancestor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " for " + c.target);
    EXPECT_EQ(FolderAccess::grantCovers(base + "/" + c.chosen, base + "/" + c.target), c.covers);
  }
  EXPECT_TRUE(FolderAccess::grantCovers("/", base + "/real"));
}

TEST_F(FolderAccessTest, OneAlertAtATimeAndCloseDoesNothing) {
  int alertsSeen = -1;
  QString informative;
  when([] { return !openAlerts().isEmpty(); }, [&] {
    // Let a second turn of the loop pass: a queued second alert would be up by then.
    QTimer::singleShot(100, [&] {
      const auto alerts = openAlerts();
      alertsSeen = alerts.size();
      noteAlert();
      informative = alerts.first()->informativeText();
      EXPECT_EQ(alerts.first()->bodyLabel()->textFormat(), Qt::PlainText);
      EXPECT_EQ(alerts.first()->buttons().size(), 2);
      button(alerts.first(), "Close")->click();
    });
  });
  FolderAccess::announceDenied("/first/<b>folder</b>", "Permission denied");
  EXPECT_TRUE(FolderAccess::alertando());
  FolderAccess::announceDenied("/second", "No such file or directory");
  ASSERT_TRUE(testenv::waitUntil([] { return !FolderAccess::alertando(); }, std::chrono::seconds(20)));
  EXPECT_EQ(alertsSeen, 1);
  EXPECT_TRUE(informative.contains("/first/<b>folder</b>"));
  EXPECT_TRUE(informative.contains("Permission denied"));
  EXPECT_FALSE(informative.contains("/second"));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(holdsFolderPrompt());  // released once the alert is done
  EXPECT_TRUE(grants.isEmpty());
  // The dropped announcement was not queued: nothing comes up afterwards.
  QTest::qWait(200);
  EXPECT_TRUE(openAlerts().isEmpty());
  EXPECT_EQ(shown, 1);
}

TEST_F(FolderAccessTest, TheAlertIsTheAppsSheetReturnGrantsAndEscapeCloses) {
  for (const auto& [key, grants] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
    SCOPED_TRACE(key);
    Qt::WindowModality modality = Qt::NonModal;
    QString heading;
    when([] { return !openAlerts().isEmpty(); }, [&, key] {
      ConfirmationSheet* alert = openAlerts().first();
      modality = alert->windowModality();
      heading = alert->text();
      QTest::keyClick(alert, key);
    });
    EXPECT_EQ(FolderAccessDialogs::askToGrant("/locked", "Permission denied"), grants);
    EXPECT_EQ(modality, Qt::ApplicationModal) << "it holds the app even with no window in front";
    EXPECT_EQ(heading, "Ambrel cannot read this folder");
  }
}

TEST_F(FolderAccessTest, GrantingAParentThroughTheChooserTellsTheUser) {
  const QString parent = testenv::home() + "/projects";
  const QString folder = parent + "/app";
  QDir().mkpath(folder + "/sub");
  auto grantWith = [&](const QString& choice) {
    when([] { return !openAlerts().isEmpty(); }, [&, choice] {
      noteAlert();
      when([] { return openPanel() != nullptr; }, [choice] {
        QFileDialog* panel = openPanel();
        EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(panel->directory().absolutePath(), QDir(panel->directory()).absolutePath());
        // Typed into the panel's name field. (selectFile leaves that field as it is while it has
        // the focus, which it gets whenever the panel's window comes active, and the panel then
        // answers with the folder it shows.)
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
          ADD_FAILURE() << "the panel has no name field";
          panel->reject();
          return;
        }
        name->setFocus();
        name->setText(choice);
        static_cast<QDialog*>(panel)->accept();  // QFileDialog::accept, through the public base
      });
      button(openAlerts().first(), "Grant Folder…")->click();
    });
    FolderAccess::announceDenied(folder, "Permission denied");
    return testenv::waitUntil([] { return !FolderAccess::alertando(); }, std::chrono::seconds(20));
  };
  ASSERT_TRUE(grantWith(folder + "/sub"));  // a subfolder does not grant: no toast
  EXPECT_TRUE(grants.isEmpty());
  ASSERT_TRUE(grantWith(parent));
  EXPECT_EQ(grants, QStringList({"Folder access granted"}));
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::success);
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(holdsFolderPrompt());
}

// Run by the next test as an unprivileged user: prints what `problem` says of a folder.
TEST(FolderAccessProbe, PrintProblem) {
  const QByteArray path = qgetenv("AMBREL_FOLDER_PROBE");
  if (path.isEmpty()) GTEST_SKIP() << "only run as the unprivileged child of PermissionDenied";
  const auto problem = FolderAccess::problem(QString::fromUtf8(path));
  std::printf("PROBLEM[%s]\n", problem ? problem->toUtf8().constData() : "none");
}

TEST(FolderAccessPermission, PermissionDeniedFolder) {
  // A world-traversable scratch folder with one locked and one open folder inside.
  char pattern[] = "/tmp/ambrel-folder-access-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const QString base = QString::fromLocal8Bit(pattern);
  chmod(pattern, 0755);
  QDir().mkpath(base + "/locked");
  QDir().mkpath(base + "/open");
  chmod(QFile::encodeName(base + "/locked").constData(), 0700);
  chmod(QFile::encodeName(base + "/open").constData(), 0755);
  const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
  auto cleanup = qScopeGuard([&] { QDir(base).removeRecursively(); });

  if (geteuid() != 0) {
    chmod(QFile::encodeName(base + "/locked").constData(), 0000);
    EXPECT_EQ(FolderAccess::problem(base + "/locked"), denied);
    chmod(QFile::encodeName(base + "/locked").constData(), 0700);
    return;
  }
  const QString setpriv = QStandardPaths::findExecutable("setpriv");
  if (setpriv.isEmpty()) GTEST_SKIP() << "running as root and setpriv is not installed: cannot drop privileges";
  auto probe = [&](const QString& folder) -> QString {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("AMBREL_FOLDER_PROBE", folder);
    env.insert("TMPDIR", "/tmp");
    env.remove("HOME");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory("/");
    child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=FolderAccessProbe.PrintProblem"});
    if (!child.waitForFinished(60000)) return "timeout";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype at = out.indexOf("PROBLEM[");
    if (at < 0) return "no-probe: " + out.right(300) + QString::fromUtf8(child.readAllStandardError()).right(300);
    return out.mid(at + 8, out.indexOf(']', at) - at - 8);
  };
  const QString open = probe(base + "/open");
  if (open.startsWith("no-probe")) GTEST_SKIP() << "the unprivileged user cannot run this test program: " << open.toStdString();
  EXPECT_EQ(open, "none");
  EXPECT_EQ(probe(base + "/locked"), denied);
  EXPECT_EQ(probe(base + "/missing"), QString::fromLocal8Bit(std::strerror(ENOENT)));
}

}  // namespace
