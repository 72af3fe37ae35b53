#include "pawlet_run.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QProcess>
#include <fstream>
#include <set>
#include <sstream>

#include "support/test_env.h"

namespace pawlettest {

QProcessEnvironment environment(const QStringList& extra) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& item : extra) {
    const qsizetype equals = item.indexOf('=');
    if (equals < 0) env.remove(item);
    else env.insert(item.left(equals), item.mid(equals + 1));
  }
  return env;
}

Run runPawlet(const QStringList& args, const std::string& input, const QProcessEnvironment& env,
              int deadlineMs, const QString& program, const QString& workingFolder) {
  Run run;
  QProcess process;
  process.setProcessEnvironment(env);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  QElapsedTimer timer;
  timer.start();
  process.start(program.isEmpty() ? testenv::binary("pawlet") : program, args);
  if (!process.waitForStarted(10000)) return run;
  process.write(input.data(), static_cast<qint64>(input.size()));
  process.closeWriteChannel();
  run.finished = process.waitForFinished(deadlineMs);
  run.elapsedMs = timer.elapsed();
  if (!run.finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

PawletProcess::PawletProcess(const QStringList& args, const std::string& input, const QProcessEnvironment& env) {
  process_.setProcessEnvironment(env);
  process_.start(testenv::binary("pawlet"), args);
  started_ = process_.waitForStarted(10000);
  if (!started_) return;
  process_.write(input.data(), static_cast<qint64>(input.size()));
  process_.closeWriteChannel();
}

PawletProcess::~PawletProcess() {
  if (running()) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool PawletProcess::waitForExit(int deadlineMs) {
  return testenv::waitUntil([this] { return !running(); }, std::chrono::milliseconds(deadlineMs));
}

Run PawletProcess::result() {
  Run run;
  run.finished = !running();
  run.exitCode = run.finished && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  run.out = process_.readAllStandardOutput().toStdString();
  run.err = process_.readAllStandardError().toStdString();
  return run;
}

qint64 typicalRunMs() {
  std::vector<qint64> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(runPawlet({"--uninstall"}).elapsedMs);
  std::nth_element(runs.begin(), runs.begin() + 2, runs.end());
  return runs[2];
}

SettingsRuleWriter::SettingsRuleWriter(const std::string& settings)
    : settings_(settings), stopFile_(settings + ".writer-stop") {}

SettingsRuleWriter::~SettingsRuleWriter() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool SettingsRuleWriter::start(qint64 pawletRunMs) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args{testenv::source("tests/helpers/pawlet/settings_rule_writer.py"), QString::fromStdString(settings_),
                   QString::fromStdString(stopFile_)};
  const qint64 least = std::max<qint64>(1, pawletRunMs / 2);
  args << QString::number(least) << QString::number(std::max<qint64>(20, 2 * pawletRunMs));
  process_.start("python3", args);
  if (!process_.waitForStarted(10000)) return false;
  return testenv::waitUntil([&] { return readText(settings_).find("rule-1)") != std::string::npos; });
}

int SettingsRuleWriter::stop() {
  writeText(stopFile_, "");
  if (!process_.waitForFinished(30000) || process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0)
    return -1;
  return process_.readAllStandardOutput().trimmed().toInt();
}

std::vector<int> SettingsRuleWriter::lostRules(const nlohmann::json& settings, int written) {
  std::set<std::string> kept;
  for (const nlohmann::json& rule : settings["permissions"]["allow"]) kept.insert(rule.get<std::string>());
  std::vector<int> lost;
  for (int n = 1; n <= written; ++n)
    if (!kept.count("Bash(echo rule-" + std::to_string(n) + ")")) lost.push_back(n);
  return lost;
}

nlohmann::json fixture(const std::string& name, const std::string& cwd) {
  const std::string path =
      testenv::source(QStringLiteral("tests/helpers/pawlet/fixtures/%1.json").arg(QString::fromStdString(name)))
          .toStdString();
  nlohmann::json event = nlohmann::json::parse(readText(path));
  if (!cwd.empty()) event["cwd"] = cwd;
  return event;
}

std::string readText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace pawlettest
