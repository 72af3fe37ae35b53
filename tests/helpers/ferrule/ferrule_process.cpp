#include "ferrule_process.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include "support/test_env.h"

FerruleProcess::FerruleProcess(Env env, QStringList args, QString program,
                               QString workingDirectory) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ZB_TOOLS_ONLY", "1");
  for (const auto& [key, value] : env) {
    if (value)
      environment.insert(QString::fromStdString(key), QString::fromStdString(*value));
    else
      environment.remove(QString::fromStdString(key));
  }
  process_.setProcessEnvironment(environment);
  process_.setProgram(program.isEmpty() ? testenv::binary("ferrule") : program);
  process_.setArguments(args);
  if (!workingDirectory.isEmpty()) process_.setWorkingDirectory(workingDirectory);
  process_.start();
  process_.waitForStarted(10000);
}

FerruleProcess::~FerruleProcess() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool FerruleProcess::started() const {
  return process_.state() == QProcess::Running;
}

qint64 FerruleProcess::pid() const {
  return process_.processId();
}

void FerruleProcess::send(const std::string& line) {
  sendRaw(line + "\n");
}

void FerruleProcess::sendRaw(const std::string& bytes) {
  process_.write(bytes.data(), static_cast<qint64>(bytes.size()));
  while (process_.bytesToWrite() > 0 && process_.waitForBytesWritten(10000)) {
  }
}

void FerruleProcess::closeInput() {
  process_.closeWriteChannel();
}

nlohmann::json FerruleProcess::nextMessage(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    pending_ += process_.readAllStandardOutput();
    errors_ += process_.readAllStandardError();
    const qsizetype lf = pending_.indexOf('\n');
    if (lf >= 0) {
      const std::string line = pending_.left(lf).toStdString();
      pending_.remove(0, lf + 1);
      return nlohmann::json::parse(line, nullptr, false);
    }
    if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return nullptr;
    process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
}

std::string FerruleProcess::remainingOutput() {
  pending_ += process_.readAllStandardOutput();
  const std::string all = pending_.toStdString();
  pending_.clear();
  return all;
}

int FerruleProcess::waitForExit(int timeoutMs) {
  if (!process_.waitForFinished(timeoutMs) && process_.state() != QProcess::NotRunning) return -1;
  pending_ += process_.readAllStandardOutput();
  errors_ += process_.readAllStandardError();
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

std::string FerruleProcess::standardError() {
  errors_ += process_.readAllStandardError();
  return errors_.toStdString();
}

FerruleProcess::Env FerruleProcess::channelEnvironment(const std::string& home,
                                                       std::optional<std::string> token,
                                                       Env extra) {
  Env env = {{"HOME", home}, {"ZB_TOOLS_ONLY", std::nullopt}, {"ZB_CHANNEL_TOKEN", token}};
  for (const QString& key : QProcessEnvironment::systemEnvironment().keys())
    if (key.startsWith("ZB_") && key != "ZB_CHANNEL_TOKEN") env[key.toStdString()] = std::nullopt;
  for (auto& [key, value] : extra) env[key] = value;
  return env;
}

bool FerruleProcess::waitForError(const std::string& text, int timeoutMs) {
  return waitFor(QProcess::StandardError, text, timeoutMs);
}

bool FerruleProcess::waitForOutput(const std::string& text, int timeoutMs) {
  return waitFor(QProcess::StandardOutput, text, timeoutMs);
}

bool FerruleProcess::waitFor(QProcess::ProcessChannel channel, const std::string& text,
                             int timeoutMs) {
  QByteArray& kept = channel == QProcess::StandardError ? errors_ : pending_;
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const bool running = process_.state() != QProcess::NotRunning;
    process_.setReadChannel(channel);
    kept += process_.readAll();
    process_.setReadChannel(QProcess::StandardOutput);
    if (kept.toStdString().find(text) != std::string::npos) return true;
    if (deadline.hasExpired() || !running) return false;
    // waitForReadyRead returns for standard output only: wait in short steps for standard error.
    process_.waitForReadyRead(static_cast<int>(std::min<qint64>(25, deadline.remainingTime() + 1)));
  }
}

uint16_t FerruleProcess::waitForChannelPort(int timeoutMs) {
  if (!waitForError("registro publicado", timeoutMs) && !waitForError("HTTP em", 1)) return 0;
  const std::string err = errors_.toStdString();
  const std::string mark = "HTTP em 127.0.0.1:";
  const size_t at = err.find(mark);
  return at == std::string::npos
             ? 0
             : static_cast<uint16_t>(std::stoul(err.substr(at + mark.size())));
}
