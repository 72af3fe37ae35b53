#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include "kit/process/child_process.h"
#include "kit/name_order.h"
#include "kit/text/native_name.h"
#include "kit/paths.h"

TEST(NativeName, EveryByteComesBackAndInvalidOnesShowAsReplacements) {
  struct Case {
    QByteArray bytes;
    QString shown;
  };
  const Case cases[] = {
      {"plain.txt", QStringLiteral("plain.txt")},
      {"caf\xc3\xa9.txt", QStringLiteral("caf\u00e9.txt")},
      {"caf\xe9.txt", QStringLiteral("caf\uFFFD.txt")},
      {"\xf0\x9f\x98\x80 \xff\xfe", QStringLiteral("\U0001F600 \uFFFD\uFFFD")},
      {"cut \xe2\x80", QStringLiteral("cut \uFFFD\uFFFD")},           // a sequence cut short
      {"over\xc0\xaf", QStringLiteral("over\uFFFD\uFFFD")},            // an overlong "/"
      {"surrogate\xed\xb2\x80", QStringLiteral("surrogate\uFFFD\uFFFD\uFFFD")},  // U+DC80 itself
      {QByteArray(), QString()},
  };
  for (const Case& c : cases) {
    const QString name = NativeName::decode(c.bytes);
    EXPECT_EQ(NativeName::encode(name), c.bytes) << c.bytes.toStdString();
    EXPECT_EQ(NativeName::display(name), c.shown) << c.bytes.toStdString();
  }
  EXPECT_NE(NativeName::decode("caf\xe9.txt"), NativeName::decode("caf\xe8.txt"));
  EXPECT_EQ(NativeName::decode("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
}

// The child gets a name's own bytes, and a path that is not UTF-8 resolves through a link.
TEST(NativeName, ChildProcessesAndPathsUseTheBytes) {
  QTemporaryDir dir;
  const QByteArray root = QDir(dir.path()).canonicalPath().toUtf8();
  const QByteArray folder = root + "/caf\xe9";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  ASSERT_EQ(::symlink(folder.constData(), (root + "/link").constData()), 0);
  ChildProcess::Options options;
  options.program = QStringLiteral("/bin/sh");
  options.arguments = {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\"; pwd"), QStringLiteral("sh"),
                       NativeName::decode("\xe8\xff")};
  options.workingDirectory = NativeName::decode(folder);
  const ChildProcess::Result result = ChildProcess::run(options);
  ASSERT_TRUE(result.ok()) << result.standardError.toStdString();
  EXPECT_EQ(result.standardOutput, QByteArray("\xe8\xff") + folder + '\n');
  EXPECT_EQ(Paths::canonical(QString::fromUtf8(root) + QStringLiteral("/link")), NativeName::decode(folder));
  EXPECT_EQ(Paths::canonical(QString::fromUtf8(root) + QStringLiteral("/link/gone/x")), NativeName::decode(folder + "/gone/x"));
}

TEST(Paths, InsideAFolderNeedsASlashAfterIt) {
  EXPECT_EQ(Paths::relativeInside(QStringLiteral("/x/repo"), QStringLiteral("/x/repo")), QString());
  EXPECT_EQ(Paths::relativeInside(QStringLiteral("/x/repo/a/b.txt"), QStringLiteral("/x/repo")), QStringLiteral("a/b.txt"));
  EXPECT_EQ(Paths::relativeInside(QStringLiteral("/x/repo-worktrees/f/a.txt"), QStringLiteral("/x/repo")), std::nullopt);
  EXPECT_EQ(Paths::relativeInside(QStringLiteral("/a.txt"), QStringLiteral("/")), QStringLiteral("a.txt"));
}

TEST(NameOrder, CaseInsensitiveAndStable) {
  QStringList names{QStringLiteral("b.txt"), QStringLiteral("a.txt"), QStringLiteral("Readme"), QStringLiteral("A.txt"),
                    QStringLiteral("README")};
  NameOrder::stableSort(names, [](const QString& name) { return name; });
  EXPECT_EQ(names, (QStringList{"a.txt", "A.txt", "b.txt", "Readme", "README"}));
}
