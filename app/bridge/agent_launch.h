// What a card runs: where the agent CLI, the login shell and the app's MCP helper are, and the
// agent's argument list with its MCP configuration document.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "tendrel/ambrel_config.h"
#include "tendrel/tendrel_mcp_environment.h"

namespace AgentLaunch {

// The first executable of ~/.local/bin/claude, /home/linuxbrew/.linuxbrew/bin/claude,
// /usr/local/bin/claude, "claude" in PATH, then the npm prefix's bin folder.
std::optional<QString> claudePath();
// The places claudePath() looks in, in its order (the override alone when one is set).
QStringList claudeCandidates();
// Makes claudePath() answer this program alone (a tool trying another agent build); none: the
// lookup above.
void setClaudePathOverride(const std::optional<QString>& path);
// The user's login shell from the password database when executable, else /bin/zsh, /bin/bash,
// /bin/sh. The shell always starts with the single argument "-l".
std::optional<QString> shellPath();
// The helper: the app's own folder + "ferrule", + "ambrel-claude", then ~/.local/bin/ambrel-claude.
std::optional<QString> ferrulePath();

// The folder that holds the app's helper programs: the executable's folder unless overridden.
QString helpersFolder();
void setHelpersFolderOverride(const std::optional<QString>& folder);

// The MCP server entry that loads the helper in tools-only mode.
QJsonObject helperEntry(const QString& helperPath, const AmbrelConfig& ambrel);

// The permission mode the user's agent settings choose ("permissions"."defaultMode" of
// ~/.claude/settings.json, then <cwd>/.claude/settings.json and settings.local.json), or nothing.
std::optional<QString> chosenPermissionMode(const QString& cwd);
// The arguments that start the agent in the mode in which every prompt reaches the app
// ("--permission-mode default"), or none when the user's agent settings for `cwd` chose a mode.
QStringList permissionArguments(const QString& cwd);

// The agent card's arguments, in order: --name, --model, --effort, --autocompact, --resume,
// --fork-session, --permission-mode default (unless the settings choose a mode),
// --strict-mcp-config, --mcp-config <compact JSON document>.
QStringList args(const QString& name, const std::optional<QString>& resume, bool fork,
                 const AmbrelConfig& ambrel, const QString& cwd,
                 const std::optional<QString>& gatewayModel,
                 const std::optional<TendrelMcpEnvironment::Snapshot>& mcpSnapshot);

// The one run of the agent that makes a fork's own session before the fork starts: in print
// mode, without hooks or MCP servers, it resumes `parent` as the new session `session`, cut after
// the record `point` when one is given (the conversation as it was when the fork was made), and
// runs the local command that names the session `name`, which asks nothing of the model but
// makes the agent write the new session's transcript at once (an interactive fork writes it only
// at its first turn). Afterwards `--resume <session>` opens the fork's own conversation.
QStringList forkSessionArgs(const QString& parent, const QString& session, const std::optional<QString>& point,
                            const QString& name);

}  // namespace AgentLaunch
