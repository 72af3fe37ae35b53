// Runs the real pawlet binary as the agent or a user would, and loads the hook-input fixtures.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pawlettest {

struct Run {
  bool finished = false;  // ended on its own before the deadline
  int exitCode = -1;
  std::string out;
  std::string err;
  qint64 elapsedMs = 0;
};

// The test's own environment (its temporary HOME) with `extra` set on top ("NAME=value"; a
// name alone removes the variable).
QProcessEnvironment environment(const QStringList& extra = {});

Run runPawlet(const QStringList& args, const std::string& input = {},
              const QProcessEnvironment& env = environment(), int deadlineMs = 20000,
              const QString& program = {}, const QString& workingFolder = {});

// A pawlet run that goes on while the test drives the app: waiting spins the event loop.
class PawletProcess {
 public:
  PawletProcess(const QStringList& args, const std::string& input,
                const QProcessEnvironment& env = environment());
  ~PawletProcess();
  bool started() const { return started_; }
  // Waits until pawlet has ended; false when it is still running at the deadline.
  bool waitForExit(int deadlineMs = 20000);
  bool running() const { return process_.state() != QProcess::NotRunning; }
  Run result();

 private:
  QProcess process_;
  bool started_ = false;
};

// How long a pawlet run that reads the settings file and changes nothing takes on this machine
// now: the median of five uninstalls from a file without pawlet's hooks.
qint64 typicalRunMs();

// The agent keeping its settings file while a test runs pawlet on it (settings_rule_writer.py):
// from start() until stop(), the allow rule "Bash(echo rule-N)" is added every few milliseconds.
class SettingsRuleWriter {
 public:
  explicit SettingsRuleWriter(const std::string& settings);
  ~SettingsRuleWriter();
  // Starts the writer; true once its first rule is in the file. The writer waits 1 to 20 ms
  // between writes, or, given how long one pawlet run took in this run, half to twice that: on a
  // loaded machine pawlet's read-and-replace slows down, and a writer that kept its unloaded pace
  // would change the file during every attempt within pawlet's budget.
  bool start(qint64 pawletRunMs = 0);
  // Stops the writer; how many rules it wrote, or -1 when it did not end well.
  int stop();
  // The numbers of the rules 1..written that the file's allow list lacks; whether a rule is there
  // twice is told by the list's size.
  static std::vector<int> lostRules(const nlohmann::json& settings, int written);

 private:
  std::string settings_;
  std::string stopFile_;
  QProcess process_;
};

// A fixture of the agent's hook input, with "cwd" set to `cwd` when it is not empty.
nlohmann::json fixture(const std::string& name, const std::string& cwd = {});

// The file's whole content, or empty.
std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);

}  // namespace pawlettest
