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
  using Env = std::map<std::string, std::optional<std::string>>;

  // `env` entries are set (an empty optional unsets); ZB_TOOLS_ONLY is "1" unless given.
  explicit FerruleProcess(Env env = {}, QStringList args = {}, QString program = {},
                          QString workingDirectory = {});

  // A channel-mode server's environment: HOME `home`, ZB_CHANNEL_TOKEN `token` (none: unset),
  // every other ZB_ variable of the test's own environment unset; `extra` on top.
  static Env channelEnvironment(const std::string& home, std::optional<std::string> token,
                                Env extra = {});
  ~FerruleProcess();

  bool started() const;
  qint64 pid() const;
  void send(const std::string& line);
  void sendRaw(const std::string& bytes);
  void closeInput();
  // The next output line, parsed; null when none comes within the time.
  nlohmann::json nextMessage(int timeoutMs = 30000);
  // Everything left on standard output after the process ended.
  std::string remainingOutput();
  // Waits for the end; returns the exit status, or -1 if it did not end or crashed.
  int waitForExit(int timeoutMs = 30000);
  std::string standardError();
  // Waits until standard error holds `text`; false when it does not come within the time.
  bool waitForError(const std::string& text, int timeoutMs = 30000);
  // Waits until standard output holds `text` (kept for remainingOutput); false when it does not.
  bool waitForOutput(const std::string& text, int timeoutMs = 30000);
  // Waits for a channel-mode server's registry line; the port of its "HTTP em" line, 0 when the
  // server did not get there.
  uint16_t waitForChannelPort(int timeoutMs = 30000);

 private:
  // Reads `channel` into its kept bytes until they hold `text`.
  bool waitFor(QProcess::ProcessChannel channel, const std::string& text, int timeoutMs);

  QProcess process_;
  QByteArray pending_;
  QByteArray errors_;
};
