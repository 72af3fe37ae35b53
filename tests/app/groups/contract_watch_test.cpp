#include "groups/contract_watch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>

#include "group_test_support.h"
#include "support/test_env.h"

namespace {

QSet<QString> names(std::initializer_list<const char*> list) {
  QSet<QString> out;
  for (const char* n : list) out.insert(QString::fromUtf8(n));
  return out;
}

TEST(ContractWatchTest, SurfaceDeclarationTable) {
  const struct {
    const char* text;
    QSet<QString> expected;
  } cases[] = {
      {"public func fetchUser(id: Int)", names({"fetchUser"})},
      {"            func deepInside() {}", {}},
      {"\t\t\tfunc deepInside() {}", {}},
      {"        func eightSpaces() {}", names({"eightSpaces"})},
      {"\t\tfunc twoTabs() {}", names({"twoTabs"})},
      {"\t    func tabAndFour() {}", names({"tabAndFour"})},
      {"// func commented() {}", {}},
      {"  * func inDoc() {}", {}},
      {"# def hashed():", {}},
      {"let id: Int = 1", {}},
      {"case ok", {}},
      {"let total = 1", {}},
      {"case Loaded", {}},
      {"case loaded", names({"loaded"})},
      {"export const handler = () => {}", {}},
      {"export function handler() {}", names({"handler"})},
      {"def load_all(x):", names({"load_all"})},
      {"@MainActor final class Store {}", names({"Store"})},
      {"var count: Int\nfunc second() {}\n\n", names({"count", "second"})},
      // CR LF ends make one line: a surface line whose whole text yields every name.
      {"func alpha() {}\r\n            func beta() {}\r\n", names({"alpha", "beta"})},
      {"            func gamma() {}\r\nfunc delta() {}", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ContractWatch::surfaceDeclarations(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ContractWatchTest, RemovedIsDeclaredInTheOldTextAndNowhereElse) {
  const QString old = QStringLiteral("public func fetchUser(id: Int) -> User {\n  load()\n}\nfunc keep() {}\n");
  EXPECT_EQ(ContractWatch::removed(old, QStringLiteral("func keep() {}"), QStringLiteral("func keep() {}")),
            names({"fetchUser"}));
  const QString kept = QStringLiteral("func keep() {}");
  EXPECT_TRUE(ContractWatch::removed(old, QStringLiteral("func fetchUser() {}"), kept).isEmpty());
  EXPECT_TRUE(ContractWatch::removed(old, kept, QStringLiteral("    private func fetchUser() {}")).isEmpty());
  EXPECT_TRUE(ContractWatch::removed(QStringLiteral("fetchUser()"), {}, {}).isEmpty());
}

TEST(ContractWatchTest, UsagePatternsOnlyForPlainIdentifiers) {
  EXPECT_EQ(ContractWatch::usagePattern(QStringLiteral("fetchUser")),
            QStringLiteral("\\.fetchUser\\b|\\bfetchUser[[:space:]]*[(:=,)]"));
  EXPECT_TRUE(ContractWatch::usagePattern(QStringLiteral("_cache")));
  EXPECT_TRUE(ContractWatch::usagePattern(QStringLiteral("load2")));
  for (const char* bad : {"2load", "fetch-user", "caf\u00e9", ""})
    EXPECT_FALSE(ContractWatch::usagePattern(QString::fromUtf8(bad))) << bad;
}

// A project tree searched by the real GNU grep.
class ReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    put("src/api.ts", "export function fetchUser(id) {}\n");  // the excluded file
    put("src/view.ts", "const u = fetchUser(1)\n");
    put("src/model.py", "user = api.fetchUser\n");
    put("src/screen.swift", "let user = fetchUser (id: 1)\n");
    put("src/own.ts", "function fetchUser() {}\nfetchUser()\n");  // declares it itself
    put("src/notes.md", "fetchUser(1)\n");                         // no code extension
    put("node_modules/lib/index.js", "fetchUser(1)\n");
    put("worktrees/copy/view.ts", "fetchUser(1)\n");
    put("src/blob.js", QByteArray("fetchUser(1)\0\x01\x02", 15));  // binary
  }
  void put(const QString& relative, const QByteArray& bytes) { ASSERT_TRUE(testenv::writeFile(root_ + u'/' + relative, bytes)); }
  QString script(const QString& name, const QByteArray& body) {
    const QString path = root_ + QStringLiteral("-bin/") + name;
    EXPECT_TRUE(testenv::writeFile(path, "#!/bin/sh\n" + body));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
  }
  QStringList sorted(QStringList list) {
    list.sort();
    return list;
  }

  QString root_ = grouptest::freshRoot(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(ReferencesTest, FindsUsersOutsideExcludedFoldersBinariesAndDeclaringFiles) {
  const QStringList found = ContractWatch::references(QStringLiteral("fetchUser"), root_, root_ + "/src/api.ts", 10);
  EXPECT_EQ(sorted(found), (QStringList{root_ + "/src/model.py", root_ + "/src/screen.swift", root_ + "/src/view.ts"}));
  EXPECT_TRUE(ContractWatch::references(QStringLiteral("fu"), root_, {}, 10).isEmpty());
  EXPECT_TRUE(ContractWatch::references(QStringLiteral("fetchUser"), {}, {}, 10).isEmpty());
}

TEST_F(ReferencesTest, TheLimitAndTheTwoHundredExaminedPathsBoundTheResult) {
  for (int i = 0; i < 250; ++i) put(QStringLiteral("users/u%1.ts").arg(i), "fetchUser(1)\n");
  EXPECT_EQ(ContractWatch::references(QStringLiteral("fetchUser"), root_, root_ + "/src/api.ts", 10).size(), 10);

  // 200 declaring files come first: the user after them is never examined.
  QByteArray list;
  for (int i = 0; i < 200; ++i) list += "echo " + QFile::encodeName(root_) + "/src/own.ts\n";
  ContractWatch::Search search;
  search.program = script("declarers", list + "echo " + QFile::encodeName(root_) + "/src/view.ts\n");
  EXPECT_TRUE(ContractWatch::references(QStringLiteral("fetchUser"), root_, {}, 10, search).isEmpty());
  search.program = script("fewer", list.mid(list.indexOf('\n') + 1) + "echo " + QFile::encodeName(root_) + "/src/view.ts\n");
  EXPECT_EQ(ContractWatch::references(QStringLiteral("fetchUser"), root_, {}, 10, search), QStringList{root_ + "/src/view.ts"});
}

TEST_F(ReferencesTest, ASlowLoudOrBrokenSearchGivesNothingOrACleanCut) {
  ContractWatch::Search sleeping;
  sleeping.program = script("sleeping", "exec sleep 60\n");
  sleeping.timeout = std::chrono::milliseconds(500);
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(ContractWatch::references(QStringLiteral("fetchUser"), root_, {}, 10, sleeping).isEmpty());
  EXPECT_LT(timer.elapsed(), 30000);
  EXPECT_FALSE(ContractWatch::references(QStringLiteral("fetchUser"), root_, {}, 10).isEmpty());  // the next one runs

  // 50 MB after one line: the first MiB is kept, cut at its last line feed.
  ContractWatch::Search loud;
  loud.program = script("loud", "echo /nowhere/first.ts\nhead -c 52428800 /dev/zero | tr '\\0' x\n");
  EXPECT_EQ(ContractWatch::references(QStringLiteral("fetchUser"), root_, {}, 10, loud), QStringList{"/nowhere/first.ts"});

  ContractWatch::Search garbled;
  garbled.program = script("garbled", "printf '/nowhere/\\377.ts\\n'\n");
  EXPECT_TRUE(ContractWatch::references(QStringLiteral("fetchUser"), root_, {}, 10, garbled).isEmpty());

  ContractWatch::Search marking;
  const QString marker = root_ + QStringLiteral("-ran");
  marking.program = script("marking", "touch '" + QFile::encodeName(marker) + "'\n");
  EXPECT_TRUE(ContractWatch::references(QStringLiteral("fetchUser"), QStringLiteral("relative/root"), {}, 10, marking).isEmpty());
  EXPECT_FALSE(QFile::exists(marker));
  ContractWatch::references(QStringLiteral("fetchUser"), root_, {}, 10, marking);
  EXPECT_TRUE(QFile::exists(marker));  // the same seam does run for an absolute root
}

TEST_F(ReferencesTest, MovedIntoFindsTheNameDeclaredInAnotherEditedFileAtAnyIndentation) {
  put("src/moved.ts", "class A {\n                function fetchUser() {}\n}\n");
  const QStringList files{root_ + "/src/api.ts", root_ + "/src/view.ts", root_ + "/src/moved.ts", "/nowhere/x.ts"};
  EXPECT_TRUE(ContractWatch::movedInto(QStringLiteral("fetchUser"), files, root_ + "/src/api.ts"));
  EXPECT_FALSE(ContractWatch::movedInto(QStringLiteral("fetchUser"), files.mid(0, 2), root_ + "/src/api.ts"));
  EXPECT_FALSE(ContractWatch::movedInto(QStringLiteral("fetchUser"), {root_ + "/src/api.ts"}, root_ + "/src/api.ts"));
}

}  // namespace
