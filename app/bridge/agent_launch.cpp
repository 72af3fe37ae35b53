#include "bridge/agent_launch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <pwd.h>
#include <unistd.h>

#include "tendrel/tendrel_mcp_spawn.h"
#include "kit/bounded_file.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"

namespace AgentLaunch {
namespace {

std::optional<QString> g_helpersOverride;
std::optional<QString> g_claudeOverride;

bool isExecutable(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.isExecutable();
}

std::optional<QString> firstExecutable(const QStringList& candidates) {
  for (const QString& path : candidates)
    if (isExecutable(path)) return path;
  return std::nullopt;
}

// The npm prefix without running npm: NPM_CONFIG_PREFIX, else the "prefix=" line of ~/.npmrc.
std::optional<QString> npmPrefix() {
  const QString fromEnvironment = qEnvironmentVariable("NPM_CONFIG_PREFIX");
  if (!fromEnvironment.isEmpty()) return Paths::expandTilde(fromEnvironment);
  const std::optional<QByteArray> rc = BoundedFile::read(Paths::home() + QStringLiteral("/.npmrc"), BoundedFile::kStoreFileLimit);
  if (!rc) return std::nullopt;
  for (const QByteArray& raw : rc->split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (!line.startsWith(QLatin1String("prefix"))) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).trimmed() != QLatin1String("prefix")) continue;
    const QString value = line.mid(equals + 1).trimmed();
    if (!value.isEmpty()) return Paths::expandTilde(value);
  }
  return std::nullopt;
}

// "permissions"."defaultMode" of one agent settings file when it is a non-empty text.
std::optional<QString> defaultModeIn(const QString& path) {
  const std::optional<QByteArray> settings = BoundedFile::read(path, BoundedFile::kStoreFileLimit);
  if (!settings) return std::nullopt;
  const QJsonValue mode = QJsonDocument::fromJson(*settings)
                              .object()
                              .value(QStringLiteral("permissions"))
                              .toObject()
                              .value(QStringLiteral("defaultMode"));
  if (!mode.isString() || mode.toString().isEmpty()) return std::nullopt;
  return mode.toString();
}

}  // namespace

void setClaudePathOverride(const std::optional<QString>& path) { g_claudeOverride = path; }

std::optional<QString> chosenPermissionMode(const QString& cwd) {
  QStringList files{Paths::home() + QStringLiteral("/.claude/settings.json")};
  if (!cwd.isEmpty())
    files << cwd + QStringLiteral("/.claude/settings.json") << cwd + QStringLiteral("/.claude/settings.local.json");
  for (const QString& file : files)
    if (auto mode = defaultModeIn(file)) return mode;
  return std::nullopt;
}

QStringList permissionArguments(const QString& cwd) {
  if (chosenPermissionMode(cwd)) return {};
  return {QStringLiteral("--permission-mode"), QStringLiteral("default")};
}

QStringList claudeCandidates() {
  if (g_claudeOverride) return {*g_claudeOverride};
  const QString home = Paths::home();
  QStringList candidates{home + QStringLiteral("/.local/bin/claude"),
                         QStringLiteral("/home/linuxbrew/.linuxbrew/bin/claude"),
                         QStringLiteral("/usr/local/bin/claude")};
  for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(folder)) candidates.append(folder + QStringLiteral("/claude"));
  if (const auto prefix = npmPrefix()) candidates.append(*prefix + QStringLiteral("/bin/claude"));
  candidates.removeDuplicates();
  return candidates;
}

std::optional<QString> claudePath() { return firstExecutable(claudeCandidates()); }

std::optional<QString> shellPath() {
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_shell && *entry->pw_shell) {
    const QString shell = QString::fromLocal8Bit(entry->pw_shell);
    if (isExecutable(shell)) return shell;
  }
  return firstExecutable({QStringLiteral("/bin/zsh"), QStringLiteral("/bin/bash"), QStringLiteral("/bin/sh")});
}

QString helpersFolder() {
  if (g_helpersOverride) return *g_helpersOverride;
  return QCoreApplication::applicationDirPath();
}

void setHelpersFolderOverride(const std::optional<QString>& folder) { g_helpersOverride = folder; }

std::optional<QString> ferrulePath() {
  const QString folder = helpersFolder();
  return firstExecutable({folder + QStringLiteral("/ferrule"), folder + QStringLiteral("/ambrel-claude"),
                          Paths::home() + QStringLiteral("/.local/bin/ambrel-claude")});
}

QJsonObject helperEntry(const QString& helperPath, const AmbrelConfig& ambrel) {
  QJsonObject env{{QStringLiteral("ZB_TOOLS_ONLY"), QStringLiteral("1")}};
  if (ambrel.isExperiment()) env.insert(QStringLiteral("ZB_TENDREL_TOOLS"), QStringLiteral("1"));
  return {{QStringLiteral("command"), helperPath}, {QStringLiteral("args"), QJsonArray()},
          {QStringLiteral("env"), env}};
}

QStringList args(const QString& name, const std::optional<QString>& resume, bool fork,
                 const AmbrelConfig& ambrel, const QString& cwd,
                 const std::optional<QString>& gatewayModel,
                 const std::optional<TendrelMcpEnvironment::Snapshot>& mcpSnapshot) {
  QStringList list{QStringLiteral("--name"), name};
  const std::optional<QString> model = ambrel.isExperiment() && gatewayModel ? gatewayModel : ambrel.model;
  // One argument: a model id that begins with "-" (a gateway names its own ids) must not be read
  // as a flag of its own.
  if (model && !model->isEmpty()) list << QStringLiteral("--model=") + *model;
  if (ambrel.effort && !ambrel.effort->isEmpty()) list << QStringLiteral("--effort") << *ambrel.effort;
  if (ambrel.contextBudgetTokens && *ambrel.contextBudgetTokens > 0)
    list << QStringLiteral("--autocompact") << QString::number(*ambrel.contextBudgetTokens);
  if (resume && !resume->isEmpty()) {
    list << QStringLiteral("--resume") << *resume;
    if (fork) list << QStringLiteral("--fork-session");
  }
  // The agent's own default for interactive sessions answers some prompts without asking, and
  // the hook is never called for them: the card starts in the mode that asks, unless the user's
  // agent settings chose a mode of their own.
  list << permissionArguments(cwd);
  const auto helper = ferrulePath();
  if (!helper) return list;
  const QJsonObject entry = helperEntry(*helper, ambrel);
  QJsonObject servers{{QStringLiteral("ambrel"), entry}};
  if (ambrel.isExperiment() && !ambrel.disabledMcpServers.isEmpty() && !cwd.isEmpty()) {
    const auto strict = TendrelMcpSpawn::build(
        cwd, ambrel.disabledMcpServers, entry, std::nullopt,
        mcpSnapshot ? std::optional<QString>(mcpSnapshot->listOutput) : std::nullopt,
        mcpSnapshot ? mcpSnapshot->connectorIds : QMap<QString, QString>{});
    if (strict) {
      servers = strict->servers;
      list << QStringLiteral("--strict-mcp-config");
    }
  }
  const QByteArray document =
      QJsonDocument(QJsonObject{{QStringLiteral("mcpServers"), servers}}).toJson(QJsonDocument::Compact);
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(document);
  if (!document.isEmpty() && !decoder.hasError()) list << QStringLiteral("--mcp-config") << text;
  return list;
}

QStringList forkSessionArgs(const QString& parent, const QString& session, const std::optional<QString>& point,
                            const QString& name) {
  QStringList list{QStringLiteral("-p"),     QStringLiteral("--bare"),         QStringLiteral("--strict-mcp-config"),
                   QStringLiteral("--resume"), parent,                        QStringLiteral("--fork-session"),
                   QStringLiteral("--session-id"), session};
  if (point && !point->isEmpty()) list << QStringLiteral("--resume-session-at") << *point;
  // The name on one line: the command takes the rest of its line, and nothing else may follow it.
  // Without a name the agent would ask the model for one.
  const QString oneLine = TextLines::oneLineName(name);
  list << QStringLiteral("/rename ") + (oneLine.isEmpty() ? QStringLiteral("fork") : oneLine);
  return list;
}

}  // namespace AgentLaunch
