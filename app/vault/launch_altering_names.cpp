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
  };
  return names;
}

const QStringList& prefixes() {
  static const QStringList names{QStringLiteral("LD_"), QStringLiteral("DYLD_")};
  return names;
}

bool contains(const QString& key) {
  if (exact().contains(key)) return true;
  for (const QString& prefix : prefixes())
    if (key.startsWith(prefix)) return true;
  return false;
}

}  // namespace LaunchAlteringNames
