#include "git_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kit/process/child_process.h"

GitFixture::GitFixture() : root_(QFileInfo(dir_.path()).canonicalFilePath()) {}

QString GitFixture::git(const QString& folder, const QStringList& arguments) const {
  ChildProcess::Options options;
  options.program = QStringLiteral("/usr/bin/git");
  options.arguments = QStringList{QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("user.name=T"),
                                  QStringLiteral("-c"), QStringLiteral("user.email=t@example.invalid")} +
                      arguments;
  const ChildProcess::Result result = ChildProcess::run(options);
  EXPECT_TRUE(result.ok()) << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                           << result.standardError.toStdString();
  return QString::fromUtf8(result.standardOutput);
}

QString GitFixture::makeRepo(const QString& relative) const {
  const QString repo = path(relative);
  QDir().mkpath(repo);
  git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
  commit(repo, QStringLiteral("README"), QStringLiteral("first"));
  return repo;
}

void GitFixture::commit(const QString& folder, const QString& file, const QString& message) const {
  write(folder + QLatin1Char('/') + file, message.toUtf8() + '\n');
  git(folder, {QStringLiteral("add"), file});
  git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
}

void GitFixture::write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void GitFixture::writeScript(const QString& path, const QByteArray& body) {
  write(path, "#!/bin/sh\n" + body + '\n');
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
