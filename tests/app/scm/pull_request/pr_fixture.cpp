#include "pr_fixture.h"

#include <QDir>
#include <QFile>

#include "kit/text/native_name.h"
#include "support/test_env.h"

namespace prtest {

namespace {

QString ghFolder() { return testenv::home() + QStringLiteral("/.local/bin"); }

void touchOrRemove(const QString& name, bool on) {
  const QString path = ghFolder() + QLatin1Char('/') + name;
  if (on) scmtest::writeBytes(NativeName::encode(path), "1");
  else QFile::remove(path);
}

}  // namespace

PullRequestRepo::PullRequestRepo() {
  const QString seed = repos_.makeRepo("seed", {{"a.txt", "a\n"}});
  scmtest::git(seed, {"branch", "-q", "-m", "release/2.0"});
  origin_ = repos_.path("origin.git");
  scmtest::git(repos_.root(), {"init", "-q", "--bare", "-b", "release/2.0", NativeName::encode(origin_)});
  scmtest::git(seed, {"push", "-q", NativeName::encode(origin_), "release/2.0"});
  clone_ = repos_.path("clone");
  scmtest::git(repos_.root(), {"clone", "-q", NativeName::encode(origin_), NativeName::encode(clone_)});
  scmtest::git(clone_, {"checkout", "-q", "-b", "feature/x"});
  QDir().mkpath(ghFolder());
  const QByteArray script =
      "#!/bin/sh\n"
      "dir=\"$(dirname \"$0\")\"\n"
      "{ for a in \"$@\"; do printf '%s\\036' \"$a\"; done; printf '\\035'; } >> \"$dir/gh.log\"\n"
      "if [ -e \"$dir/gh.fail\" ]; then echo '  GraphQL: no such base  ' >&2; exit 1; fi\n"
      "if [ \"$1 $2\" = \"pr list\" ]; then\n"
      "  if [ -e \"$dir/gh.flag\" ]; then echo 'https://example.invalid/pr/7'; fi\n"
      "  exit 0\n"
      "fi\n"
      "while [ -e \"$dir/gh.hold\" ]; do sleep 0.02; done\n"
      "printf '\\nhttps://example.invalid/pr/7\\n'\n";
  scmtest::writeBytes(NativeName::encode(ghFolder() + "/gh"), script);
  QFile::setPermissions(ghFolder() + "/gh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PullRequestRepo::~PullRequestRepo() {
  setHold(false);
  for (const char* name : {"gh", "gh.log", "gh.flag", "gh.fail"}) QFile::remove(ghFolder() + '/' + name);
}

QList<QStringList> PullRequestRepo::ghRuns() const {
  QList<QStringList> all;
  const QByteArray log = scmtest::readBytes(NativeName::encode(ghFolder() + "/gh.log"));
  for (const QByteArray& record : log.split('\x1d')) {
    if (record.isEmpty()) continue;
    QStringList arguments;
    for (const QByteArray& argument : record.split('\x1e')) arguments.append(NativeName::decode(argument));
    arguments.removeLast();
    all.append(arguments);
  }
  return all;
}

void PullRequestRepo::setListAnswers(bool answer) const { touchOrRemove("gh.flag", answer); }
void PullRequestRepo::setHold(bool hold) const { touchOrRemove("gh.hold", hold); }
void PullRequestRepo::setFail(bool fail) const { touchOrRemove("gh.fail", fail); }
void PullRequestRepo::removeGh() const { QFile::remove(ghFolder() + "/gh"); }

}  // namespace prtest
