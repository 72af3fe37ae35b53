// The real ferrule executable run by a test: standard input to write lines to, standard output
// read line by line, standard error collected, a fresh environment built on the test's.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class FerruleProcess {
 public:
  // `env` entries are set (an empty optional unsets); ZB_TOOLS_ONLY is "1" unless given.
  explicit FerruleProcess(std::map<std::string, std::optional<std::string>> env = {},
                          QStringList args = {}, QString program = {});
  ~FerruleProcess();

  bool started() const;
  qint64 pid() const;
  void send(const std::string& line);
  void sendRaw(const std::string& bytes);
  void closeInput();
  // The next output line, parsed; null when none comes within the time.
  nlohmann::json nextMessage(int timeoutMs = 10000);
  // Everything left on standard output after the process ended.
  std::string remainingOutput();
  // Waits for the end; returns the exit status, or -1 if it did not end or crashed.
  int waitForExit(int timeoutMs = 10000);
  std::string standardError();

 private:
  QProcess process_;
  QByteArray pending_;
  QByteArray errors_;
};
