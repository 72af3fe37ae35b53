#include "card/agent_environment.h"

#include "card/locale_env.h"

namespace AgentEnvironment {

const QString& promptMarkCommand() {
  static const QString command = QStringLiteral(R"([[ $PS1 == *'133;A'* ]] || PS1='\[\e]133;A\a\]'$PS1)");
  return command;
}

const QStringList& identityNames() {
  static const QStringList names{QStringLiteral("CLAUDE_CODE_SESSION_ID"),
                                 QStringLiteral("CLAUDE_CODE_CHILD_SESSION"),
                                 QStringLiteral("CLAUDE_CODE_ENTRYPOINT"),
                                 QStringLiteral("CLAUDE_CODE_MESSAGING_SOCKET"),
                                 QStringLiteral("CLAUDE_PID")};
  return names;
}

QMap<QString, QString> build(const CockpitProgram& program, const QMap<QString, QString>& extra,
                             const AmbrelConfig& ambrel, const QProcessEnvironment& base) {
  const QString forceFive = QStringLiteral("FORCE_PROMPT_CACHING_5M");
  const QString noMemory = QStringLiteral("CLAUDE_CODE_DISABLE_AUTO_MEMORY");
  QMap<QString, QString> environment;
  for (const QString& name : base.keys()) environment.insert(name, base.value(name));
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) environment.insert(it.key(), it.value());
  for (const QString& name : identityNames()) environment.remove(name);
  if (program.isShell()) {
    environment.remove(forceFive);
    environment.remove(noMemory);
    const QString promptCommand = QStringLiteral("PROMPT_COMMAND");
    const QString inherited = environment.value(promptCommand);
    environment.insert(promptCommand, inherited.isEmpty() ? promptMarkCommand()
                                                          : promptMarkCommand() + u'\n' + inherited);
  } else {
    environment.insert(QStringLiteral("CLAUDE_CODE_HARBOR_KITE"), QStringLiteral("1"));
    if (ambrel.forceFiveMinute) environment.insert(forceFive, QStringLiteral("1"));
    else environment.remove(forceFive);
    if (ambrel.disableAutoMemory) environment.insert(noMemory, QStringLiteral("1"));
    else environment.remove(noMemory);
  }
  environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
  environment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
  LocaleEnv::ensureUTF8(environment);
  return environment;
}

QStringList strings(const QMap<QString, QString>& environment) {
  QStringList list;
  list.reserve(environment.size());
  for (auto it = environment.cbegin(); it != environment.cend(); ++it) list.append(it.key() + u'=' + it.value());
  return list;
}

}  // namespace AgentEnvironment
