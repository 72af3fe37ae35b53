// `ferrule install-cli`: puts the ambrel-claude command on the user's PATH as a symbolic link to
// the running ferrule, in the first usable folder of executables, else in ~/.local/bin with a
// marked PATH line added to the start-up file of $SHELL (~/.bashrc for bash, ~/.zshrc for zsh).
#pragma once

#include <string>
#include <vector>

namespace CliInstaller {

// The folders tried, in order, for this home folder.
std::vector<std::string> candidateFolders(const std::string& home);

// The candidate that is a directory, writable, and named exactly by a PATH piece; empty if none.
std::string chooseFolder(const std::string& home, const std::string& pathVariable);

// Installs and ends the process: 0 when the link is in place, 1 when making it failed.
[[noreturn]] void runInstallCLI();

}  // namespace CliInstaller
