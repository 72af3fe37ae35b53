#include "support/skip_condition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include "support/test_env.h"

namespace testenv {
namespace {

// Each check answers empty when its condition holds, else why not.
using Check = QString (*)(const QStringList& arguments);

struct ConditionKind {
  const char* name;
  const char* arguments;
  int minArguments;
  int maxArguments;  // -1: any number
  const char* holdsWhen;
  Check unmet;
};

QString probeChildUnmet(const QStringList& arguments) {
  const QString variable = arguments.first();
  if (qEnvironmentVariableIsEmpty(variable.toLocal8Bit().constData())) return {};
  return variable + QStringLiteral(" is set, so its parent test started it and it should have run");
}

QString notRootUnmet(const QStringList&) {
  return ::geteuid() != 0 ? QString() : QStringLiteral("this process runs as root");
}

// Runs `program arguments` to its end; false when it cannot start, does not finish within the
// deadline, or exits other than with 0.
bool runsCleanly(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setWorkingDirectory(QStringLiteral("/"));
  child.start(program, arguments);
  if (!child.waitForFinished(60000)) {
    child.kill();
    child.waitForFinished(5000);
    return false;
  }
  return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// As testenv::runAsNobody does: uid 65534 lists this program's tests, with /tmp as its
// temporary folder.
QString noUnprivilegedUserUnmet(const QStringList&) {
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) return {};
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
  environment.remove(QStringLiteral("HOME"));
  const QString program = QCoreApplication::applicationFilePath();
  if (!runsCleanly(setpriv,
                   {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                    program, QStringLiteral("--gtest_list_tests")},
                   environment))
    return {};
  return QStringLiteral("uid 65534 runs this test program (setpriv … %1 --gtest_list_tests exits with 0)").arg(program);
}

// The probe of the installer tests: a private mount namespace, as root or mapped to root.
QString noMountNamespaceUnmet(const QStringList&) {
  QStringList arguments{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
  if (::geteuid() != 0) arguments << QStringLiteral("--map-root-user");
  if (!runsCleanly(QStringLiteral("unshare"), arguments << QStringLiteral("true"),
                   QProcessEnvironment::systemEnvironment()))
    return {};
  return QStringLiteral("`unshare %1` succeeds here").arg(arguments.join(QLatin1Char(' ')));
}

// The probe of the phone server tests on a local network: a network namespace with a veth pair.
QString noNetNamespaceUnmet(const QStringList&) {
  QStringList arguments{QStringLiteral("--net")};
  if (::geteuid() != 0) arguments << QStringLiteral("--map-root-user");
  arguments << QStringLiteral("ip") << QStringLiteral("link") << QStringLiteral("add") << QStringLiteral("eth7")
            << QStringLiteral("type") << QStringLiteral("veth") << QStringLiteral("peer") << QStringLiteral("name")
            << QStringLiteral("veth7");
  if (!runsCleanly(QStringLiteral("unshare"), arguments, QProcessEnvironment::systemEnvironment())) return {};
  return QStringLiteral("`unshare %1` succeeds here").arg(arguments.join(QLatin1Char(' ')));
}

QString cameraAttachedUnmet(const QStringList&) {
  if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files).isEmpty())
    return {};
  return QStringLiteral("no camera is attached (no /dev/video*)");
}

QString perZoneEntryUnmet(const QStringList& zones) {
  const QString zone = qEnvironmentVariable("TZ");
  if (!zones.contains(zone)) return {};
  return QStringLiteral("TZ is %1, one of its own zones, so it should have run").arg(zone);
}

// npm ci writes node_modules/.package-lock.json once it has installed the folder's lock.
QString npmNotInstalledUnmet(const QStringList& arguments) {
  const QString stamp = source(arguments.first() + QStringLiteral("/node_modules/.package-lock.json"));
  if (!QFileInfo::exists(stamp)) return {};
  return QStringLiteral("npm installed %1 (%2 exists)").arg(arguments.first(), stamp);
}

// The packages scripts/packages.txt installs: the first word of each line, comments aside.
QStringList projectPackages() {
  QStringList packages;
  for (const QString& line : QString::fromUtf8(readFile(source(QStringLiteral("scripts/packages.txt")))).split('\n')) {
    const QStringList words = line.section(QLatin1Char('#'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) packages << words.first();
  }
  return packages;
}

QString missingUnmet(const QStringList& arguments) {
  const QString& tool = arguments.at(0);
  const QString& package = arguments.at(1);
  if (const QString found = QStandardPaths::findExecutable(tool); !found.isEmpty())
    return QStringLiteral("%1 is installed (%2)").arg(tool, found);
  if (projectPackages().contains(package))
    return QStringLiteral("%1 is in scripts/packages.txt, which `make deps` installs").arg(package);
  return {};
}

// The phone monitor's engine library, which the build makes wherever it is configured with Qt
// WebEngine (make test always is).
QString builtWithoutWebEngineUnmet(const QStringList&) {
  const QString library = binary(QStringLiteral("../lib/ambrel/ambrel-monitor-engine.so"));
  if (!QFileInfo::exists(library)) return {};
  return QStringLiteral("this build has the monitor engine (%1 exists)").arg(library);
}

constexpr ConditionKind kConditionKinds[] = {
    {"probe-child", "VARIABLE", 1, 1, "VARIABLE, which its parent test sets, is unset: run on its own",
     probeChildUnmet},
    {"not-root", "", 0, 0, "the tests do not run as root", notRootUnmet},
    {"no-unprivileged-user", "", 0, 0,
     "setpriv is missing, or uid 65534 cannot run this test program (its folders are closed to it)",
     noUnprivilegedUserUnmet},
    {"no-mount-namespace", "", 0, 0, "`unshare --mount` is refused here", noMountNamespaceUnmet},
    {"no-net-namespace", "", 0, 0, "`unshare --net` or a veth pair is refused here", noNetNamespaceUnmet},
    {"camera-attached", "", 0, 0, "a camera is attached (/dev/video*)", cameraAttachedUnmet},
    {"per-zone-entry", "ZONE…", 1, -1, "TZ is none of the ZONEs: the test runs through its own ctest entries",
     perZoneEntryUnmet},
    {"npm-not-installed", "FOLDER", 1, 1,
     "npm could not install FOLDER (of the source tree): no node_modules/.package-lock.json", npmNotInstalledUnmet},
    {"missing", "TOOL PACKAGE", 2, 2, "TOOL is not on PATH and scripts/packages.txt does not install PACKAGE",
     missingUnmet},
    {"built-without-webengine", "", 0, 0,
     "the build has no monitor engine library (configured with -DAMBREL_WEBENGINE=OFF): lib/ambrel/ambrel-monitor-engine.so is missing",
     builtWithoutWebEngineUnmet},
};

const ConditionKind* kindNamed(const QString& name) {
  for (const ConditionKind& kind : kConditionKinds)
    if (name == QLatin1String(kind.name)) return &kind;
  return nullptr;
}

}  // namespace

std::optional<SkipCondition> SkipCondition::parse(const QString& text, QString* error) {
  QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) {
    *error = QStringLiteral("no condition");
    return std::nullopt;
  }
  const QString name = words.takeFirst();
  const ConditionKind* kind = kindNamed(name);
  if (!kind) {
    *error = QStringLiteral("unknown condition \"%1\" (known: %2)").arg(name, described().join(QStringLiteral("; ")));
    return std::nullopt;
  }
  if (words.size() < kind->minArguments || (kind->maxArguments >= 0 && words.size() > kind->maxArguments)) {
    *error = QStringLiteral("%1 takes %2").arg(name, *kind->arguments ? QString::fromUtf8(kind->arguments)
                                                                       : QStringLiteral("no argument"));
    return std::nullopt;
  }
  SkipCondition condition;
  condition.name_ = name;
  condition.arguments_ = words;
  return condition;
}

QStringList SkipCondition::described() {
  QStringList lines;
  for (const ConditionKind& kind : kConditionKinds)
    lines << QStringLiteral("%1%2%3: holds when %4")
                 .arg(QString::fromUtf8(kind.name), *kind.arguments ? QStringLiteral(" ") : QString(),
                      QString::fromUtf8(kind.arguments), QString::fromUtf8(kind.holdsWhen));
  return lines;
}

QString SkipCondition::unmet() const {
  const ConditionKind* kind = kindNamed(name_);
  return kind ? kind->unmet(arguments_) : QStringLiteral("no condition is named");
}

QString SkipCondition::text() const { return (QStringList{name_} + arguments_).join(QLatin1Char(' ')); }

}  // namespace testenv
