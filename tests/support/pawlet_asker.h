// The real hook command for the overlay tests, fed one hook input of the agent on standard input,
// as the agent runs it; and the agent's question request with the questions a test chooses.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/test_env.h"

namespace overlaytest {

struct AskedQuestion {
  QString prompt;
  QString header;
  bool multiSelect = false;
  QStringList labels;
};

// The agent's question tool call as its pre-tool hook receives it.
inline QJsonObject questionRequest(const QList<AskedQuestion>& questions,
                                   const QString& session = QStringLiteral("00893aaf-19fa-41d2-8238-13269b9b3ca0")) {
  QJsonArray list;
  for (const AskedQuestion& q : questions) {
    QJsonArray options;
    for (const QString& label : q.labels)
      options.append(QJsonObject{{"label", label}, {"description", "About " + label}});
    list.append(QJsonObject{{"question", q.prompt}, {"header", q.header}, {"multiSelect", q.multiSelect},
                            {"options", options}});
  }
  return QJsonObject{{"session_id", session},
                     {"cwd", "/tmp/projects/demo"},
                     {"permission_mode", "default"},
                     {"hook_event_name", "PreToolUse"},
                     {"tool_name", "AskUserQuestion"},
                     {"tool_input", QJsonObject{{"questions", list}}},
                     {"tool_use_id", "toolu_01ABC123DEF456GHI789JKL"}};
}

class Pawlet {
 public:
  explicit Pawlet(const QJsonObject& request) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", testenv::home());
    process_.setProcessEnvironment(env);
    process_.start(testenv::binary("pawlet"), {});
    process_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + "\n");
    process_.closeWriteChannel();
  }
  ~Pawlet() {
    if (process_.state() != QProcess::NotRunning) process_.kill(), process_.waitForFinished(2000);
  }
  Pawlet(const Pawlet&) = delete;
  Pawlet& operator=(const Pawlet&) = delete;

  bool finished() { return process_.state() == QProcess::NotRunning; }
  // The hook command ends without an answer, as when the agent is stopped.
  void kill() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  int exitCode() const { return process_.exitCode(); }
  // Everything it printed (read once it has finished).
  QByteArray printed() {
    out_ += process_.readAllStandardOutput();
    return out_;
  }
  QJsonObject output() { return QJsonDocument::fromJson(printed()).object(); }
  // Its permission hook output's "decision" object.
  QJsonObject decision() { return output()["hookSpecificOutput"].toObject()["decision"].toObject(); }
  // The answers it hands the question tool, keyed by the prompts.
  QJsonObject answers() {
    return output()["hookSpecificOutput"].toObject()["updatedInput"].toObject()["answers"].toObject();
  }

 private:
  QProcess process_;
  QByteArray out_;
};

// Three questions of one request: a single choice with a header, a multiple choice, and one
// without a header.
inline const AskedQuestion kDatabase{"Which database should the service use?", "Database", false,
                                     {"PostgreSQL", "SQLite", "MySQL"}};
inline const AskedQuestion kChecks{"Which checks should run before merging?", "Checks", true,
                                   {"Unit tests", "Lint", "Type check", "Benchmarks"}};
inline const AskedQuestion kName{"What should the release be called?", "", false, {"Spring", "Summer"}};

}  // namespace overlaytest
