#include "kit/desktop/folder_openers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QUrl>

#include "kit/desktop/desktop_entry.h"
#include "kit/widgets/menus/open_file_in_icon_menu.h"
#include "kit/widgets/menus/open_file_in_menu.h"
#include "kit/widgets/menus/open_in_menu.h"
#include "support/test_env.h"

namespace {

QByteArray entry(const char* name, const char* mime, const QByteArray& extra = {}) {
  return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=true %F\nMimeType=" +
         mime + ";\n" + extra;
}

QStringList names(const std::vector<FolderOpeners::App>& apps) {
  QStringList out;
  for (const auto& a : apps) out << a.name;
  return out;
}

// A fixture desktop: a user data folder, two system data folders, config folders with
// mimeapps.list, all under the test's temporary HOME.
class FolderOpenersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testenv::home() + "/xdg-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QDir(root).removeRecursively();
    qputenv("XDG_DATA_HOME", (root + "/home-data").toUtf8());
    // The MIME database stays reachable through a data folder that holds no applications.
    QDir().mkpath(root + "/mime-data");
    QFile::link("/usr/share/mime", root + "/mime-data/mime");
    qputenv("XDG_DATA_DIRS", (root + "/sys:" + root + "/other:" + root + "/mime-data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root + "/etc").toUtf8());
  }
  void TearDown() override {
    for (const char* v : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) qunsetenv(v);
  }
  QString sys(const QString& id) const { return root + "/sys/applications/" + id; }
  QString root;
};

TEST_F(FolderOpenersTest, PreferredOrderThenOthersByNaturalName) {
  EXPECT_TRUE(testenv::writeFile(sys("org.gnome.Terminal.desktop"), entry("Terminal", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(root + "/other/applications/code.desktop", entry("Code", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(sys("Code.desktop"), entry("Code Variant", "inode/directory")));  // case differs: not preferred
  EXPECT_TRUE(testenv::writeFile(sys("app10.desktop"), entry("App 10", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(sys("app9.desktop"), entry("App 9", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(sys("lower.desktop"), entry("beta", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(sys("zeta.desktop"), entry("Shadowed", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(root + "/home-data/applications/zeta.desktop", entry("Alpha Tool", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(sys("hidden.desktop"), entry("Hidden", "inode/directory", "Hidden=true\n")));
  EXPECT_TRUE(testenv::writeFile(sys("nodisplay.desktop"), entry("NoDisplay", "inode/directory", "NoDisplay=true\n")));
  EXPECT_TRUE(testenv::writeFile(sys("missing.desktop"), entry("Missing", "inode/directory", "TryExec=/nonexistent/prog\n")));
  EXPECT_TRUE(testenv::writeFile(sys("removed.desktop"), entry("Removed", "inode/directory")));
  EXPECT_TRUE(testenv::writeFile(sys("textonly.desktop"), entry("Text Only", "text/plain")));
  EXPECT_TRUE(testenv::writeFile(sys("vendor/added.desktop"), entry("Added Viewer", "image/png")));
  testenv::writeFile(root + "/config/mimeapps.list",
            "[Added Associations]\ninode/directory=vendor-added.desktop;\n"
            "[Removed Associations]\ninode/directory=removed.desktop;\n");

  QDir().mkpath(root + "/folder");
  const FolderOpeners::Apps found = FolderOpeners::search(root + "/folder", true);
  // Code (priority 0) before Terminal, whatever the folders' order.
  EXPECT_EQ(names(found.topo), QStringList({"Code", "Terminal"}));
  EXPECT_EQ(names(found.outros),
            QStringList({"Added Viewer", "Alpha Tool", "App 9", "App 10", "beta", "Code Variant"}));
  EXPECT_EQ(found.topo[0].url, root + "/other/applications/code.desktop");
  EXPECT_EQ(found.topo[0].id(), found.topo[0].url);

  // A file: its own type and its parents (a C++ source is also plain text).
  EXPECT_TRUE(testenv::writeFile(root + "/main.cpp", "int main() {}\n"));
  EXPECT_TRUE(testenv::writeFile(sys("cpp.desktop"), entry("C Plus", "text/x-c++src")));
  const FolderOpeners::Apps forFile = FolderOpeners::appsForFile(root + "/main.cpp");
  EXPECT_TRUE(forFile.topo.empty());
  EXPECT_EQ(names(forFile.outros), QStringList({"C Plus", "Text Only"}));
}

TEST_F(FolderOpenersTest, MenuLayoutsForEachCombination) {
  DesktopEntry e;
  auto app = [&](const char* name) { return FolderOpeners::App{QString("/x/") + name, name, {}, e}; };
  struct Case {
    FolderOpeners::Apps apps;
    QStringList want;  // top-level items; "|" a separator, ">Name" a submenu with its items
  };
  const Case cases[] = {
      {{{}, {}}, {"No application can open this"}},
      {{{app("Code"), app("Terminal")}, {}}, {"Code", "Terminal"}},
      {{{}, {app("App 9"), app("App 10")}}, {">Other Applications: App 9, App 10"}},
      {{{app("Code")}, {app("Viewer")}}, {"Code", "|", ">Other Applications: Viewer"}},
  };
  for (const Case& c : cases) {
    QMenu menu;
    OpenInMenu::fill(menu, c.apps, "/tmp", true);
    QStringList got;
    for (QAction* a : menu.actions()) {
      if (a->isSeparator()) {
        got << "|";
      } else if (a->menu()) {
        QStringList inner;
        for (QAction* i : a->menu()->actions()) inner << i->text();
        got << ">" + a->text() + ": " + inner.join(", ");
      } else {
        got << a->text();
      }
    }
    EXPECT_EQ(got, c.want);
  }
  QMenu none;
  OpenInMenu::fill(none, {}, "/tmp", true);
  EXPECT_FALSE(none.actions().first()->isEnabled());  // a plain text item, not a button
}

TEST_F(FolderOpenersTest, FolderSearchIsCachedForTheProcessFileSearchIsNot) {
  EXPECT_TRUE(testenv::writeFile(sys("one.desktop"), entry("One", "inode/directory;text/plain")));
  QDir().mkpath(root + "/a");
  QDir().mkpath(root + "/b");
  EXPECT_TRUE(testenv::writeFile(root + "/notes.txt", "x"));
  EXPECT_EQ(names(FolderOpeners::apps(root + "/a").outros), QStringList({"One"}));
  OpenFileInMenu fileMenu(root + "/notes.txt");
  EXPECT_TRUE(testenv::writeFile(sys("two.desktop"), entry("Two", "inode/directory;text/plain")));
  EXPECT_EQ(names(FolderOpeners::apps(root + "/b").outros), QStringList({"One"}));  // found for /a
  OpenInMenu folderMenu(root + "/b");
  EXPECT_EQ(folderMenu.title(), "Open In");
  ASSERT_EQ(folderMenu.actions().size(), 1);
  EXPECT_EQ(folderMenu.actions().first()->menu()->actions().size(), 1);
  EXPECT_EQ(names(FolderOpeners::appsForFile(root + "/notes.txt").outros), QStringList({"One", "Two"}));
  fileMenu.rebuild();
  EXPECT_EQ(fileMenu.actions().first()->menu()->actions().size(), 2);

  OpenFileInIconMenu icon(root + "/notes.txt");
  EXPECT_EQ(icon.size(), QSize(20, 20));
  EXPECT_EQ(icon.toolTip(), "Open in Editor");
  EXPECT_EQ(icon.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(icon.menu(), icon.fileMenu());
}

TEST(DesktopEntryTest, ExecLinesSplitThenFill) {
  DesktopEntry e;
  e.name = "Editor";
  e.icon = "editor-icon";
  e.path = "/apps/editor.desktop";
  const QString file = "/home/u/a b $(touch x).txt";
  const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
  struct Case {
    const char* exec;
    QStringList files;
    std::optional<QStringList> want;
  };
  const std::vector<Case> cases = {
      {"editor %f", {file}, QStringList{"editor", file}},
      {"\"/opt/my apps/editor\" --goto=%f %U", {file}, QStringList{"/opt/my apps/editor", "--goto=" + file, url}},
      {"editor \"say \\\"hi\\\" \\$HOME \\\\ \\`\"", {}, QStringList{"editor", "say \"hi\" $HOME \\ `"}},
      {"editor %i --name=%c %k 100%%", {}, QStringList{"editor", "--icon", "editor-icon", "--name=Editor", e.path, "100%"}},
      {"editor %d %D %n %N %v %m %F", {"/a", "/b"}, QStringList{"editor", "/a", "/b"}},
      {"editor %f", {}, QStringList{"editor"}},
      {"editor \"unterminated", {file}, std::nullopt},
      {"   ", {file}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    e.exec = c.exec;
    EXPECT_EQ(e.commandLine(c.files), c.want);
  }
}

TEST_F(FolderOpenersTest, LaunchPassesTheFileAsOneArgumentWithoutAShell) {
  // A recording fake application, in a folder whose name needs quoting in Exec.
  const QString appDir = root + "/fake apps";
  const QString recorder = appDir + "/recorder";
  const QString record = root + "/record.txt";
  testenv::writeFile(recorder, ("#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" + record +
                       ".tmp' && mv '" + record + ".tmp' '" + record + "'\n").toUtf8());
  QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  testenv::writeFile(sys("recorder.desktop"),
            "[Desktop Entry]\nType=Application\nName=Recorder\nMimeType=text/plain;\nExec=\"" +
                recorder.toUtf8() + "\" --open %f\n");

  const QString folder = root + "/docs";
  const QString file = folder + "/a b $(touch x).txt";
  EXPECT_TRUE(testenv::writeFile(file, "hello\n"));
  const FolderOpeners::Apps found = FolderOpeners::appsForFile(file);
  ASSERT_EQ(names(found.outros), QStringList({"Recorder"}));
  FolderOpeners::open(file, found.outros.front(), false);

  ASSERT_TRUE(testenv::waitUntil([&] { return QFile::exists(record); }, std::chrono::seconds(10)));
  QFile f(record);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines, QStringList({folder, "[--open]", "[" + file + "]"}));
  EXPECT_FALSE(QFile::exists(folder + "/x"));
  EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/x"));
}

}  // namespace
