#include "ferrule/cli_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ferrule/executable_path.h"
#include "ferrule/fd_writer.h"
#include "ferrule/home_folder.h"
#include "ferrule/output.h"
#include "ferrule/private_file.h"
#include "ferrule/state_folder.h"
#include "language/helper_language.h"

namespace CliInstaller {
namespace {

using HelperLanguage::say;

constexpr const char* kMarker = "# ambrel: ambrel-claude";
constexpr const char* kPathLine =
    "\nexport PATH=\"$HOME/.local/bin:$PATH\" # ambrel: ambrel-claude\n";

std::vector<std::string> pathPieces(const std::string& pathVariable) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at <= pathVariable.size();) {
    const size_t colon = pathVariable.find(':', at);
    const size_t end = colon == std::string::npos ? pathVariable.size() : colon;
    if (end > at) pieces.push_back(pathVariable.substr(at, end - at));
    at = end + 1;
  }
  return pieces;
}

bool isWritableDirectory(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(folder.c_str(), W_OK) == 0;
}

// The start-up file of the user's login shell, by the name of $SHELL: ~/.bashrc for bash, ~/.zshrc
// for zsh; empty for any other shell, whose start-up syntax may differ.
std::string startUpFileName(const char* shell) {
  std::string name = shell ? shell : "";
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (name == "bash") return ".bashrc";
  if (name == "zsh") return ".zshrc";
  return {};
}

// Appends `line` to the regular file at `path`, created if missing. A directory or anything else
// that is not a regular file fails at once (O_NONBLOCK: a FIFO with no reader never blocks).
bool appendToRegularFile(const std::string& path, const char* line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return false;
  struct stat info {};
  bool written = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!written) errno = EINVAL;
  written = written && FdWriter::writeAll(fd, line);
  const int error = errno;
  ::close(fd);
  errno = error;
  return written;
}

// Appends the PATH line to the shell's start-up file unless its bytes hold the marker already.
// Searching bytes, not decoded text, keeps a file that is not UTF-8 from getting the line at every
// run.
void addPathLine(const std::string& home, Output& output) {
  const std::string name = startUpFileName(std::getenv("SHELL"));
  if (name.empty()) {
    output.logErr(say({"→ ~/.local/bin não está no PATH: adicione-o no arquivo de início do seu shell",
                       "→ ~/.local/bin is not on the PATH: add it in your shell's start-up file"}));
    return;
  }
  const std::string file = home + "/" + name;
  std::string text;
  PrivateFile::read(file, text, SIZE_MAX);
  if (text.find(kMarker) != std::string::npos) return;
  if (appendToRegularFile(file, kPathLine))
    output.logErr(say({"→ adicionei ~/.local/bin ao PATH no ~/{} (abra um novo terminal)",
                       "→ added ~/.local/bin to the PATH in ~/{} (open a new terminal)"}, {name}));
  else
    output.logErr(say({"✗ não consegui adicionar ~/.local/bin ao PATH no ~/{}: {}",
                       "✗ could not add ~/.local/bin to the PATH in ~/{}: {}"}, {name, std::strerror(errno)}));
}

// The stored target of the link at `path`, or none when nothing or no link is there.
bool readLink(const std::string& path, std::string& target) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return false;
  target.assign(buffer.data(), static_cast<size_t>(n));
  return true;
}

}  // namespace

std::vector<std::string> candidateFolders(const std::string& home) {
  return {home + "/.local/bin", "/opt/homebrew/bin", "/usr/local/bin"};
}

std::string chooseFolder(const std::string& home, const std::string& pathVariable) {
  const std::vector<std::string> pieces = pathPieces(pathVariable);
  for (const std::string& candidate : candidateFolders(home)) {
    if (!isWritableDirectory(candidate)) continue;
    for (const std::string& piece : pieces)
      if (piece == candidate) return candidate;
  }
  return {};
}

void runInstallCLI() {
  Output& output = Output::standard();
  const std::string home = HomeFolder::path();
  const std::string target = ExecutablePath::realBinaryPath();
  const char* pathVariable = std::getenv("PATH");

  std::string folder = chooseFolder(home, pathVariable ? pathVariable : "");
  if (folder.empty()) {
    folder = home + "/.local/bin";
    StateFolder::makeFolders(folder, 0755);  // a folder of commands, like `mkdir -p` makes
    addPathLine(home, output);
  }

  const std::string link = folder + "/ambrel-claude";
  struct stat info {};
  if (::lstat(link.c_str(), &info) == 0) {
    std::string stored;
    if (S_ISLNK(info.st_mode) && readLink(link, stored) && stored == target) {
      output.logErr(say({"✓ ambrel-claude já instalado em {}", "✓ ambrel-claude already installed in {}"}, {link}));
      std::exit(0);
    }
    if (!S_ISDIR(info.st_mode)) ::unlink(link.c_str());
  }
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    output.logErr(say({"✋ falha ao criar {}: {}", "✋ could not create {}: {}"}, {link, std::strerror(errno)}));
    std::exit(1);
  }
  output.logErr(say({"✓ ambrel-claude instalado: {} → {}", "✓ ambrel-claude installed: {} → {}"}, {link, target}));
  std::exit(0);
}

}  // namespace CliInstaller
