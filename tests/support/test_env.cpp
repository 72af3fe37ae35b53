#include "support/test_env.h"

#include "support/build_paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testenv {
namespace {

// The process's own folder: its home "home" and its temporary folder "t". The home's name is not
// one letter: on a busy machine, the file dialog that the vault tests type a path into cleared
// the typed path at Return, and left its dialog open, when a folder on the path had a one-letter
// name (its completion list was still catching up with the typing).
std::string g_folder;
std::string g_home;

[[noreturn]] void failSetUp(const std::string& why) {
  std::fprintf(stderr, "test set-up failed: %s\n", why.c_str());
  std::abort();
}

// The folder's descriptor, not passed to programs the test starts, so that the lock taken on it
// lasts exactly as long as this process; -1 when it cannot be opened.
int openFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Makes `path` a folder of this user's, or takes the one there when it is one (not a link). Others
// may pass through it but neither list nor change it: the homes in it stay the user's own, and a
// test that opens its home to an unprivileged user (one it runs a program as) can, as it could
// when the homes lay in the system's temporary folder itself.
bool ownFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0711) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         ::chmod(path.c_str(), 0711) == 0;
}

// The folder that holds every test process's own folder: one of the user's own in the system's
// temporary folder. Not the build tree: that lies inside the source checkout, where git would
// take the tests' plain folders for the checkout's and its ignore rules would hide their files.
// A test program that a test starts takes its parent's (named in the environment, since its
// TMPDIR is its parent's own), so that its home is as short as any for the sockets in it.
constexpr const char* kRootVariable = "AMBREL_TEST_HOMES";

std::string processFoldersRoot() {
  const char* inherited = std::getenv(kRootVariable);
  if (inherited && *inherited && ownFolder(inherited)) return inherited;
  const char* tmp = std::getenv("TMPDIR");
  const std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/ambrel-test-homes-" + std::to_string(::getuid());
  if (!ownFolder(root)) failSetUp("no folder of this user's own at " + root);
  setenv(kRootVariable, root.c_str(), 1);
  return root;
}

// A process folder is named "<pid>-XXXXXX" (the pid for a person reading the folder; the lock
// decides).
bool isProcessFolderName(const std::string& name) {
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string::npos || name.size() != dash + 7) return false;
  for (size_t i = 0; i < dash; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Makes this process's folder under `root` and locks it for as long as the process lives. The
// folders under `root` whose lock can be taken belong to processes that ended without removing
// them (killed by ctest's timeout, crashed, a death test's child): they are removed. The root's
// own lock is held from the sweep until the new folder is locked, so that no sweep can take a
// folder between its making and its locking.
std::string makeProcessFolder(const std::string& root) {
  const int rootLock = openFolder(root);
  if (rootLock < 0 || ::flock(rootLock, LOCK_EX) != 0) failSetUp("cannot lock " + root);
  std::vector<std::pair<std::string, int>> abandoned;
  if (DIR* listing = ::opendir(root.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (!isProcessFolderName(name)) continue;
      const int lock = openFolder(root + "/" + name);
      if (lock < 0) continue;
      if (::flock(lock, LOCK_EX | LOCK_NB) == 0) abandoned.emplace_back(root + "/" + name, lock);
      else ::close(lock);
    }
    ::closedir(listing);
  }
  std::string folder = root + "/" + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(folder.data())) failSetUp("cannot make a folder in " + root);
  // Kept open to the end of the process, which lets the lock go.
  const int own = openFolder(folder);
  if (own < 0 || ::flock(own, LOCK_EX) != 0) failSetUp("cannot lock " + folder);
  ::close(rootLock);
  for (const auto& [path, lock] : abandoned) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    ::close(lock);
  }
  return folder;
}

}  // namespace

QString home() { return QString::fromStdString(g_home); }

QString source(const QString& relative) {
  return QDir(QString::fromUtf8(sourceRoot())).filePath(relative);
}

QString binary(const QString& name) {
  return QDir(QString::fromUtf8(executableFolder())).filePath(name);
}

bool installFakeAgent() {
  const QString bin = home() + "/.local/bin";
  if (!QDir().mkpath(bin)) return false;
  QFile::remove(bin + "/claude");
  return QFile::copy(binary("fake_claude"), bin + "/claude");
}

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (!predicate()) {
    if (deadline.hasExpired()) return predicate();
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

void setUpProcess() {
  // The home stays the user's own; the temporary folder is open as the system's is (sticky, for
  // everyone), since tests make folders there for an unprivileged user to reach. Others may pass
  // through the process's folder to it, but not list it.
  g_folder = makeProcessFolder(processFoldersRoot());
  g_home = g_folder + "/home";
  const std::string temporary = g_folder + "/t";
  if (::chmod(g_folder.c_str(), 0711) != 0 || ::mkdir(g_home.c_str(), 0700) != 0 ||
      ::mkdir(temporary.c_str(), 0700) != 0 || ::chmod(temporary.c_str(), 01777) != 0)
    failSetUp("cannot make the home and temporary folder in " + g_folder);
  setenv("HOME", g_home.c_str(), 1);
  setenv("TMPDIR", temporary.c_str(), 1);
  const std::string runtime = g_home + "/.run";
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                           "AMBREL_TEST_HOST", "AMBREL_LOG_DIR", "AMBREL_SOCKET", "AMBREL_WAIT",
                           "AMBREL_QUESTION_WAIT"})
    unsetenv(name);
  // No test reaches the user's keyring or desktop services: the session bus is a socket that does
  // not exist, and tests that need a bus start their own (or run under a private one, marked).
  if (!std::getenv("AMBREL_TEST_PRIVATE_BUS")) {
    const std::string deadBus = "unix:path=" + g_home + "/.run/no-session-bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", deadBus.c_str(), 1);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void tearDownProcess() {
  if (!g_folder.empty()) QDir(QString::fromStdString(g_folder)).removeRecursively();
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool chooseAppLanguage(const QString& home, const QString& code) {
  return writeFile(home + "/.config/Ambrel/ambrel.conf", "[General]\nuiLanguage=" + code.toUtf8() + "\n");
}

}  // namespace testenv
