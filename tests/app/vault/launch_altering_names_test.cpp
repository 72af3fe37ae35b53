// The families of names that change how programs start or send the agent's requests elsewhere:
// every family meets its members, those no list ever named and made-up future ones among them;
// names that only hold data, however close, stay unmarked; case counts where programs read it.
#include <gtest/gtest.h>

#include "vault/launch_altering_names.h"

namespace {

using Mark = LaunchAlteringNames::Mark;

const char* markText(Mark mark) {
  switch (mark) {
    case Mark::none: return "none";
    case Mark::changesStart: return "changes how programs start";
    case Mark::sendsElsewhere: return "sends the agent's requests elsewhere";
  }
  return "?";
}

TEST(LaunchAlteringNamesTest, EachFamilyMeetsItsMembersAndDataNamesStayUnmarked) {
  const struct {
    const char* family;
    Mark mark;
    QStringList names;
  } families[] = {
      {"prompt strings", Mark::changesStart,
       {"PS0", "PS1", "PS2", "PS3", "PS4", "PS9", "PROMPT_COMMAND", "PROMPT", "PROMPT2", "RPROMPT", "RPS1"}},
      {"shells' start-up and lookup", Mark::changesStart,
       {"PATH", "HOME", "SHELL", "IFS", "CDPATH", "TMPDIR", "ENV", "BASH_ENV", "ZDOTDIR", "SHELLOPTS", "BASHOPTS",
        "INPUTRC", "HISTFILE", "BASH_LOADABLES_PATH", "ZSH_CUSTOM", "BASH_SOME_FUTURE_SETTING"}},
      {"the loader and the C library", Mark::changesStart,
       {"LD_PRELOAD", "LD_LIBRARY_PATH", "LD_AUDIT", "GCONV_PATH", "MALLOC_CHECK_", "GLIBC_TUNABLES", "HOSTALIASES",
        "TERMINFO_DIRS"}},
      {"git's folders, files and programs", Mark::changesStart,
       {"GIT_DIR", "GIT_COMMON_DIR", "GIT_OBJECT_DIRECTORY", "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_WORK_TREE",
        "GIT_INDEX_FILE", "GIT_EDITOR", "GIT_SEQUENCE_EDITOR", "GIT_SSH", "GIT_SSH_COMMAND", "GIT_SSH_VARIANT",
        "GIT_EXEC_PATH", "GIT_CONFIG", "GIT_CONFIG_GLOBAL", "GIT_CONFIG_COUNT", "GIT_CONFIG_KEY_3",
        "GIT_CONFIG_PARAMETERS", "GIT_TRACE", "GIT_TRACE2_EVENT", "GIT_ALLOW_PROTOCOL", "GIT_SSL_NO_VERIFY",
        "GIT_A_FUTURE_HOOK_DIR"}},
      {"editors, pagers and browsers", Mark::changesStart,
       {"EDITOR", "VISUAL", "SUDO_EDITOR", "FCEDIT", "HGEDITOR", "SVN_EDITOR", "PAGER", "MANPAGER", "SYSTEMD_PAGER",
        "PSQL_PAGER", "BROWSER", "GH_BROWSER", "LESSOPEN", "LESS"}},
      {"build tools' and runtimes' flags and options", Mark::changesStart,
       {"MAKEFLAGS", "GNUMAKEFLAGS", "MAKEFILES", "CFLAGS", "CXXFLAGS", "LDFLAGS", "CGO_LDFLAGS", "RUSTFLAGS",
        "CARGO_ENCODED_RUSTFLAGS", "GOFLAGS", "NODE_OPTIONS", "JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS",
        "MAVEN_OPTS", "ASAN_OPTIONS", "MAKEOPTS", "ZIGLANG_FUTURE_OPTIONS"}},
      {"compilers, wrappers and the programs tools run", Mark::changesStart,
       {"CC", "CXX", "LD", "AR", "RUSTC", "RUSTDOC", "RUSTC_WRAPPER", "RUSTC_WORKSPACE_WRAPPER", "CARGO",
        "CARGO_BUILD_RUSTC", "CARGO_TARGET_X86_64_UNKNOWN_LINUX_GNU_LINKER", "CARGO_TARGET_AARCH64_RUNNER",
        "CMAKE_C_COMPILER_LAUNCHER", "SSH_ASKPASS", "SUDO_ASKPASS", "CONFIG_SHELL", "FZF_DEFAULT_COMMAND",
        "CLAUDE_CODE_SHELL"}},
      {"runtimes' start-up and module paths", Mark::changesStart,
       {"PYTHONPATH", "PYTHONSTARTUP", "PYTHONUSERBASE", "PYTHONWARNINGS", "PYTHON_HISTORY", "PERL5LIB", "PERL5OPT",
        "PERL_MM_OPT", "RUBYOPT", "RUBYLIB", "LUA_INIT", "LUA_INIT_5_4", "LUA_PATH", "VIMINIT", "EXINIT", "CLASSPATH",
        "FPATH", "GEM_HOME", "R_PROFILE_USER", "PHPRC", "NODE_PATH", "JAVA_HOME", "GOROOT", "GOPATH", "GOTOOLCHAIN"}},
      {"package managers' settings", Mark::changesStart,
       {"npm_config_script_shell", "NPM_CONFIG_SCRIPT_SHELL", "Npm_Config_Prefix", "YARN_RC_FILENAME",
        "PIP_INDEX_URL", "UV_PYTHON", "BUNDLE_GEMFILE"}},
      {"tools' and libraries' folders, files and plugins", Mark::changesStart,
       {"XDG_CONFIG_HOME", "XDG_DATA_DIRS", "CLAUDE_CONFIG_DIR", "CLAUDE_ENV_FILE", "CLAUDE_CODE_SHELL_PREFIX",
        "CARGO_HOME", "RUSTUP_HOME", "OPENSSL_CONF", "OPENSSL_MODULES", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH",
        "GTK_MODULES", "GTK_PATH", "GIO_MODULE_DIR", "GIO_EXTRA_MODULES", "GST_PLUGIN_SYSTEM_PATH", "GI_TYPELIB_PATH",
        "GDK_PIXBUF_MODULE_FILE", "PKG_CONFIG_PATH", "DOCKER_CONFIG", "AWS_CONFIG_FILE", "KUBECONFIG",
        "LIBFUTURE_PLUGIN_PATH"}},
      {"proxies, in any case", Mark::sendsElsewhere,
       {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy", "Https_Proxy",
        "CARGO_HTTP_PROXY", "GOPROXY", "GOSUMDB"}},
      {"the agent's endpoints", Mark::sendsElsewhere,
       {"ANTHROPIC_BASE_URL", "ANTHROPIC_BEDROCK_BASE_URL", "ANTHROPIC_VERTEX_BASE_URL", "CLAUDE_CODE_USE_BEDROCK",
        "CLAUDE_CODE_USE_VERTEX", "AWS_ENDPOINT_URL_BEDROCK_RUNTIME", "OTEL_EXPORTER_OTLP_ENDPOINT",
        "DBUS_SESSION_BUS_ADDRESS", "SSH_AUTH_SOCK", "DOCKER_HOST", "ANTHROPIC_FUTURE_GATEWAY_URL"}},
      {"which certificates TLS trusts", Mark::sendsElsewhere,
       {"NODE_TLS_REJECT_UNAUTHORIZED", "NODE_EXTRA_CA_CERTS", "SSL_CERT_FILE", "SSL_CERT_DIR", "REQUESTS_CA_BUNDLE",
        "CURL_CA_BUNDLE", "AWS_CA_BUNDLE", "SSLKEYLOGFILE"}},
      // Names that only hold data, among them the closest to a family, and names a program reads
      // only in another case.
      {"data", Mark::none,
       {"API_KEY", "GIT_AUTHOR_NAME", "GIT_COMMITTER_EMAIL", "GIT_TERMINAL_PROMPT", "GITHUB_TOKEN", "CFLAGS_NOTE",
        "FEATURE_FLAGS", "PATHOLOGY", "MY_PATH", "HOMEPAGE", "OLD_PRELOAD", "PS44", "PROMPTS", "EDITORS", "EDITOR_NOTE",
        "PAGERDUTY_TOKEN", "BROWSERSLIST", "NODE_ENV", "NODE_OPTION_NOTE", "OPTIONS", "OPTIONS_URL", "JAVA_VERSION",
        "XDG_CONFIG_HOMES", "XDG_SESSION_TYPE", "COMMAND_TIMEOUT", "MODULE_NAME", "AWS_REGION", "AWS_PROFILE",
        "ANTHROPIC_MODEL", "ANTHROPIC_AUTH_TOKEN", "ANTHROPIC_API_KEY", "CLAUDE_CODE_MAX_OUTPUT_TOKENS", "NO_PROXY",
        "no_proxy", "SSL_ENABLED", "DATABASE_SSL_MODE", "CERT_MANAGER_EMAIL", "GOOGLE_API_KEY", "GOOS", "GOLD",
        "CARGO_PKG_VERSION", "npm_config", "NPM_TOKEN", "REPORT_EMAIL_CC", "TERM_PROGRAM_VERSION", "path", "ps0",
        "ld_preload", "Ld_Preload", "git_dir", "makeflags", "editor", "claude_config_dir"}},
  };
  for (const auto& family : families) {
    for (const QString& name : family.names) {
      SCOPED_TRACE(std::string(family.family) + ": " + name.toStdString());
      const Mark mark = LaunchAlteringNames::markOf(name);
      EXPECT_STREQ(markText(mark), markText(family.mark));
      EXPECT_EQ(LaunchAlteringNames::contains(name), family.mark == Mark::changesStart);
      EXPECT_EQ(LaunchAlteringNames::marked(name), family.mark != Mark::none);
    }
  }
}

}  // namespace
