// tendrel-check: the supervisor's back end over the current HOME.
//   mcp <folder> [--disable a,b] [--force]   the folder's snapshot, server set and plan with digests
//   approve <folder> <name>                   approves the folder server's current entry
//   audit <folder>                            the preflight audit of the folder and its findings
//   hazards [--model M]                       the launch hazards of this environment and model
//   skills <folder>                           the advisor's review of the folder's skill files
//   records                                   one history refresh with the real recorder
//   run [--timeout S] -- ARGS...              the agent CLI runner with these arguments
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QTimer>
#include <optional>

#include "bridge/agent_launch.h"
#include "gateways/tendrel_gateway_seams.h"
#include "tendrel/preflight_audit_load.h"
#include "tendrel/preflight_audit_scan.h"
#include "tendrel/preflight_skills_advisor.h"
#include "tendrel/tendrel_gateway_access.h"
#include "tendrel/tendrel_preflight.h"
#include "tendrel/tendrel_cli_run.h"
#include "tendrel/tendrel_mcp_environment.h"
#include "tendrel/tendrel_mcp_spawn.h"
#include "tendrel/tendrel_recorder.h"
#include "usage/usage_history_store.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  out() << "usage: tendrel-check mcp <folder> [--disable a,b] [--force]\n"
           "       tendrel-check approve <folder> <name>\n"
           "       tendrel-check audit <folder>\n"
           "       tendrel-check hazards [--model M]\n"
           "       tendrel-check skills <folder>\n"
           "       tendrel-check records\n"
           "       tendrel-check run [--timeout S] -- ARGS...\n";
  out().flush();
  return 2;
}

QString optionValue(const QStringList& args, const QString& name) {
  const qsizetype at = args.indexOf(name);
  return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

void printPlan(const TendrelMcpSpawn::Result& result) {
  out() << "servers: " << QJsonDocument(result.servers).toJson(QJsonDocument::Indented);
  out() << "included: " << result.included.join(QStringLiteral(", ")) << "\n";
  out() << "omitted: " << result.omitted.join(QStringLiteral(", ")) << "\n";
  for (const auto& waiting : result.awaitingApproval)
    out() << "awaiting approval: " << waiting.name << "  " << waiting.file << "  " << waiting.digest << "  "
          << waiting.commandLine << "\n";
}

int mcp(const QStringList& args) {
  if (args.size() < 3) return usage();
  const QString folder = QDir(args.at(2)).absolutePath();
  const QStringList disabled = optionValue(args, QStringLiteral("--disable")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  int status = 1;
  TendrelMcpEnvironment::shared().snapshot(
      folder, AgentLaunch::claudePath(), args.contains(QStringLiteral("--force")),
      [&](const TendrelMcpEnvironment::Snapshot& snapshot) {
        out() << "listing (" << (snapshot.listFailed ? "failed" : "ok") << "):\n" << snapshot.listOutput << "\n";
        for (auto it = snapshot.connectorIds.begin(); it != snapshot.connectorIds.end(); ++it)
          out() << "connector: " << it.key() << " = " << it.value() << "\n";
        const QJsonObject helper{{QStringLiteral("command"), QStringLiteral("ferrule")}};
        if (const auto result = TendrelMcpSpawn::build(folder, disabled, helper, std::nullopt, snapshot.listOutput,
                                                       snapshot.connectorIds)) {
          printPlan(*result);
        } else {
          const auto declared = TendrelMcpSpawn::loadDeclared(folder, TendrelMcpSpawn::claudeJsonPath(), snapshot.listOutput);
          out() << "nothing switched off: the card would start without --strict-mcp-config\n";
          printPlan({declared.servers, declared.servers.keys(), {}, declared.awaitingApproval});
        }
        status = 0;
        QCoreApplication::quit();
      });
  QCoreApplication::exec();
  return status;
}

int approve(const QStringList& args) {
  if (args.size() < 4) return usage();
  const QString folder = QDir(args.at(2)).absolutePath();
  const auto declared = TendrelMcpSpawn::loadDeclared(folder, TendrelMcpSpawn::claudeJsonPath(), QString());
  for (const auto& waiting : declared.awaitingApproval) {
    if (waiting.name != args.at(3)) continue;
    TendrelMcpSpawn::approve(folder, waiting.name, waiting.digest);
    out() << "approved " << waiting.name << " " << waiting.digest << "\n";
    return 0;
  }
  out() << "no folder server " << args.at(3) << " waits for approval\n";
  return 1;
}

int audit(const QStringList& args) {
  if (args.size() < 3) return usage();
  const QString folder = QDir(args.at(2)).absolutePath();
  TendrelPreflightAudit::load(folder, AgentLaunch::claudePath(), std::nullopt, QCoreApplication::instance(),
                              [](const PreflightAuditSnapshot& audit) {
    for (const auto& file : audit.instructions)
      out() << "instructions: " << file.path << "  " << file.lineCount << " lines  ~" << file.estimatedTokens << " tokens\n";
    for (const auto& server : audit.mcpServers) out() << "mcp: " << server.name << "  " << server.detail << "\n";
    for (const auto& plugin : audit.plugins)
      out() << "plugin: " << plugin.id << "  " << (plugin.alwaysOnTokens ? QString::number(*plugin.alwaysOnTokens) : QStringLiteral("-")) << "\n";
    for (const auto& skill : audit.skills)
      out() << "skill: " << skill.path << "  " << skill.lineCount << " lines  " << skill.bodyChars << " chars\n";
    for (const auto& finding : audit.findings)
      out() << "finding: " << (finding.severity == PreflightFinding::Severity::warning ? "warning " : "info ") << finding.id() << "\n";
    if (audit.cliFailed) out() << "the agent CLI was not found or a listing failed\n";
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  return 0;
}

int hazards(const QStringList& args) {
  QMap<QString, QString> env;
  const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
  for (const QString& name : process.keys()) env.insert(name, process.value(name));
  const QString model = optionValue(args, QStringLiteral("--model"));
  const auto found = TendrelPreflight::hazards(env, model.isEmpty() ? std::nullopt : std::optional<QString>(model),
                                               TendrelGatewayAccess::openRouterBaseURL());
  for (const TendrelHazard& hazard : found) out() << hazard.id() << "\n";
  if (found.isEmpty()) out() << "no hazards\n";
  return 0;
}

int skills(const QStringList& args) {
  if (args.size() < 3) return usage();
  const QString folder = QDir(args.at(2)).absolutePath();
  const auto found = TendrelPreflightAudit::scanSkills(folder, QDir::homePath());
  for (const auto& skill : found) out() << "skill: " << skill.path << "\n";
  PreflightSkillsAdvisor advisor;
  QObject::connect(&advisor, &PreflightSkillsAdvisor::changed, [&] {
    if (advisor.state().kind == PreflightSkillsAdvisor::State::Kind::running) return;
    out() << (advisor.state().kind == PreflightSkillsAdvisor::State::Kind::ready ? "review:\n" : "failed: ")
          << advisor.state().text << "\n";
    QCoreApplication::quit();
  });
  advisor.analyze(found, folder, true);
  if (advisor.state().kind == PreflightSkillsAdvisor::State::Kind::running) QCoreApplication::exec();
  return advisor.state().kind == PreflightSkillsAdvisor::State::Kind::ready ? 0 : 1;
}

int records() {
  UsageHistoryStore store;
  store.refresh([&] {
    const auto recorder = store.tendrelRecorder();
    const QDir folder(recorder->folder());
    for (const QString& name : folder.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name)) {
      QFile file(folder.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      out() << "== " << name << "\n" << QString::fromUtf8(file.readAll());
    }
    if (const auto& marker = recorder->marker())
      out() << "marker: " << marker->at.toString(Qt::ISODateWithMs) << " " << marker->ids.join(QLatin1Char(',')) << "\n";
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  return 0;
}

int run(const QStringList& args) {
  const qsizetype dashes = args.indexOf(QStringLiteral("--"));
  if (dashes < 0) return usage();
  const QString timeout = optionValue(args.mid(0, dashes), QStringLiteral("--timeout"));
  const double seconds = timeout.isEmpty() ? 8 : timeout.toDouble();
  const auto claude = AgentLaunch::claudePath();
  if (!claude) {
    out() << "no agent CLI found\n";
    return 1;
  }
  const auto result = TendrelPreflightAudit::runClaude(*claude, QDir::currentPath(), args.mid(dashes + 1), std::nullopt,
                                                       std::chrono::milliseconds(qint64(seconds * 1000)));
  out() << "status: " << result.status << "\n--- out\n" << result.out << "\n--- err\n" << result.err << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  TendrelGatewaySeams::install();
  const QStringList args = QCoreApplication::arguments();
  const QString command = args.value(1);
  int status = 2;
  if (command == QLatin1String("mcp")) status = mcp(args);
  else if (command == QLatin1String("approve")) status = approve(args);
  else if (command == QLatin1String("audit")) status = audit(args);
  else if (command == QLatin1String("hazards")) status = hazards(args);
  else if (command == QLatin1String("skills")) status = skills(args);
  else if (command == QLatin1String("records")) status = records();
  else if (command == QLatin1String("run")) status = run(args);
  else status = usage();
  out().flush();
  return status;
}
