#include "vault/launch_altering_names.h"

namespace LaunchAlteringNames {

const QStringList& exact() {
  static const QStringList names{
      // Command lookup, the home folder and the login shell.
      QStringLiteral("PATH"), QStringLiteral("HOME"), QStringLiteral("SHELL"), QStringLiteral("IFS"),
      QStringLiteral("CDPATH"), QStringLiteral("TMPDIR"),
      // Files and commands shells run as they start.
      QStringLiteral("ENV"), QStringLiteral("BASH_ENV"), QStringLiteral("ZDOTDIR"), QStringLiteral("PROMPT_COMMAND"),
      // The C library's own loading of code.
      QStringLiteral("GCONV_PATH"), QStringLiteral("LOCPATH"), QStringLiteral("NLSPATH"),
      QStringLiteral("MALLOC_CHECK_"), QStringLiteral("HOSTALIASES"), QStringLiteral("RESOLV_HOST_CONF"),
      // Interpreters' module paths and start-up options.
      QStringLiteral("PYTHONPATH"), QStringLiteral("PYTHONHOME"), QStringLiteral("PYTHONSTARTUP"),
      QStringLiteral("PYTHONINSPECT"), QStringLiteral("NODE_OPTIONS"), QStringLiteral("NODE_PATH"),
      QStringLiteral("PERL5LIB"), QStringLiteral("PERLLIB"), QStringLiteral("PERL5OPT"), QStringLiteral("RUBYLIB"),
      QStringLiteral("RUBYOPT"), QStringLiteral("JAVA_TOOL_OPTIONS"), QStringLiteral("_JAVA_OPTIONS"),
      QStringLiteral("JDK_JAVA_OPTIONS"),
      // Git's own programs and the commands it runs for every remote.
      QStringLiteral("GIT_EXEC_PATH"), QStringLiteral("GIT_SSH"), QStringLiteral("GIT_SSH_COMMAND"),
      QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("GIT_CONFIG_SYSTEM"),
      // Any git setting (core.fsmonitor runs a command in every status), the commands git hands
      // diffs, passwords and connections to, and where it takes its repository and templates from.
      QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("GIT_CONFIG_PARAMETERS"), QStringLiteral("GIT_EXTERNAL_DIFF"),
      QStringLiteral("GIT_ASKPASS"), QStringLiteral("SSH_ASKPASS"), QStringLiteral("GIT_PROXY_COMMAND"),
      QStringLiteral("GIT_TEMPLATE_DIR"), QStringLiteral("GIT_DIR"), QStringLiteral("GIT_WORK_TREE"),
      // The pagers and editors programs start for text.
      QStringLiteral("PAGER"), QStringLiteral("GIT_PAGER"), QStringLiteral("EDITOR"), QStringLiteral("VISUAL"),
      QStringLiteral("GIT_EDITOR"), QStringLiteral("LESSOPEN"),
      // Bash's options from the environment: xtrace with PS4 runs a command on every line.
      QStringLiteral("SHELLOPTS"), QStringLiteral("BASHOPTS"), QStringLiteral("PS4"),
      // Debuggers and wrappers that run in place of or around a program.
      QStringLiteral("PERL5DB"), QStringLiteral("RUSTC_WRAPPER"),
      // Settings folders: the agent's own (its hooks and permission rules) and every XDG tool's.
      QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("CLAUDE_CONFIG_DIR"),
  };
  return names;
}

const QList<Prefix>& prefixes() {
  static const QList<Prefix> families{
      {QStringLiteral("LD_")},
      {QStringLiteral("DYLD_")},
      {QStringLiteral("GIT_CONFIG_KEY_")},
      {QStringLiteral("GIT_CONFIG_VALUE_")},
      {QStringLiteral("npm_config_"), Qt::CaseInsensitive},
  };
  return families;
}

bool contains(const QString& key) {
  if (exact().contains(key)) return true;
  for (const Prefix& prefix : prefixes())
    if (key.startsWith(prefix.text, prefix.caseSensitivity)) return true;
  return false;
}

}  // namespace LaunchAlteringNames
