#include "vault/launch_altering_names.h"

#include <QList>
#include <QSet>
#include <QStringView>

#include <initializer_list>

namespace LaunchAlteringNames {
namespace {

// A name and its words: the parts between underscores, empty ones left out ("_JAVA_OPTIONS" has
// the words JAVA and OPTIONS).
struct Name {
  const QString& key;
  QList<QStringView> words;
  QStringView last() const { return words.isEmpty() ? QStringView() : words.last(); }
  QStringView first() const { return words.isEmpty() ? QStringView() : words.first(); }
};

using Words = QSet<QString>;

bool in(const Words& set, QStringView word) { return set.contains(word.toString()); }

bool startsWithAny(const QString& key, std::initializer_list<const char*> prefixes,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  for (const char* prefix : prefixes)
    if (key.startsWith(QLatin1String(prefix), cs)) return true;
  return false;
}

// `word` is `suffix` with at least one character before it ("CFLAGS", not "FLAGS").
bool stemAnd(QStringView word, QLatin1StringView suffix) {
  return word.size() > suffix.size() && word.endsWith(suffix);
}

bool containsAny(const Name& name, const Words& set) {
  for (QStringView word : name.words)
    if (in(set, word)) return true;
  return false;
}

// The words that name where code, settings or modules come from, for the tools of `toolSpaces`.
const Words& pathWords() {
  static const Words words{"PATH", "PATHS", "DIR",  "DIRS", "DIRECTORY", "HOME", "ROOT",    "PREFIX", "FILE",
                           "FILES", "FILENAMES", "CONF", "CONFIG", "BIN", "LIB", "LIBS", "RC", "INIT", "TMPDIR"};
  return words;
}

// Bash's prompt strings PS0 to PS4 (any single digit), PROMPT_COMMAND, and zsh's PROMPT,
// PROMPT2 to PROMPT4, RPROMPT, RPROMPT2, RPS1 and RPS2: bash expands them, command
// substitutions included, before every command or prompt.
bool promptString(const Name& name) {
  if (name.key == QLatin1String("PROMPT_COMMAND")) return true;
  QStringView rest(name.key);
  if (rest.startsWith(u'R')) rest = rest.mid(1);
  const auto digitAt = [&](qsizetype i) { return rest.size() == i + 1 && rest[i] >= u'0' && rest[i] <= u'9'; };
  if (rest.startsWith(QLatin1String("PS"))) return digitAt(2);
  if (rest.startsWith(QLatin1String("PROMPT"))) return rest.size() == 6 || digitAt(6);
  return false;
}

// Command lookup, the home folder, the login shell and the files, options and settings shells
// read as they start; every name of bash's and zsh's own namespaces.
bool shellStart(const Name& name) {
  static const Words names{"PATH",  "HOME",      "SHELL",    "IFS",     "CDPATH",   "TMPDIR",   "ENV", "ZDOTDIR",
                           "ZSH",   "SHELLOPTS", "BASHOPTS", "INPUTRC", "HISTFILE", "MAILPATH", "FPATH"};
  return names.contains(name.key) || startsWithAny(name.key, {"BASH_", "ZSH_"});
}

// The dynamic loader's and the C library's own loading of code and settings.
bool loaderAndCLibrary(const Name& name) {
  static const Words names{"GCONV_PATH",       "LOCPATH",  "NLSPATH",      "HOSTALIASES",
                           "RESOLV_HOST_CONF", "TERMINFO", "TERMINFO_DIRS"};
  return names.contains(name.key) || startsWithAny(name.key, {"LD_", "DYLD_", "MALLOC_", "GLIBC_"});
}

// Every git variable: its folders, files and programs (GIT_DIR, GIT_COMMON_DIR, the editors,
// ssh, askpass, proxy commands, the settings of GIT_CONFIG*, trace files, allowed protocols),
// except the few that only hold data.
bool gitVariable(const Name& name) {
  static const Words data{"AUTHOR_NAME",      "AUTHOR_EMAIL",     "AUTHOR_DATE",    "COMMITTER_NAME",
                          "COMMITTER_EMAIL",  "COMMITTER_DATE",   "MERGE_VERBOSITY", "MERGE_AUTOEDIT",
                          "TERMINAL_PROMPT",  "FLUSH",            "OPTIONAL_LOCKS", "REFLOG_ACTION",
                          "LITERAL_PATHSPECS", "GLOB_PATHSPECS",  "NOGLOB_PATHSPECS", "ICASE_PATHSPECS",
                          "DEFAULT_HASH",     "PROGRESS_DELAY",   "ADVICE",         "HTTP_USER_AGENT"};
  return name.key.startsWith(QLatin1String("GIT_")) && !data.contains(name.key.mid(4));
}

// The programs started to edit, page or browse: any name whose last word ends in EDITOR, PAGER
// or BROWSER (SUDO_EDITOR, GIT_SEQUENCE_EDITOR, HGEDITOR, MANPAGER, BROWSER), and the few that
// say it otherwise (VISUAL, FCEDIT, less's own).
bool editorPagerBrowser(const Name& name) {
  static const Words names{"VISUAL", "FCEDIT", "LESS", "LESSOPEN", "LESSCLOSE", "LESSEDIT", "LESSKEY", "LESSKEYIN", "MANOPT"};
  const QStringView last = name.last();
  return names.contains(name.key) || last.endsWith(QLatin1String("EDITOR")) || last.endsWith(QLatin1String("PAGER")) ||
         last.endsWith(QLatin1String("BROWSER"));
}

// The flags and options build tools and runtimes take from the environment: a last word that is
// something's FLAGS (MAKEFLAGS, CFLAGS, CGO_LDFLAGS, CARGO_ENCODED_RUSTFLAGS) or OPTS, or OPTIONS
// or OPTS after another word (NODE_OPTIONS, JAVA_TOOL_OPTIONS, MAVEN_OPTS); and make's own.
bool flagsAndOptions(const Name& name) {
  static const Words names{"MAKE", "MAKEFILES"};
  const QStringView last = name.last();
  const bool options = last == QLatin1String("OPTIONS") || last == QLatin1String("OPTS");
  return names.contains(name.key) || stemAnd(last, QLatin1String("FLAGS")) || stemAnd(last, QLatin1String("OPTS")) ||
         (options && name.words.size() > 1);
}

// The compilers and binary tools builds run, and any name whose last word names a program to
// run: a wrapper, linker, runner, launcher, compiler, interpreter, askpass, command, shell.
bool compilerOrProgram(const Name& name) {
  static const Words names{"CC",      "CXX",     "CPP",     "FC",    "F77", "F90",     "LD",      "AS",
                           "AR",      "NM",      "RANLIB",  "STRIP", "OBJCOPY", "OBJDUMP", "READELF", "YACC",
                           "LEX",     "M4",      "HOSTCC",  "HOSTCXX", "CROSS_COMPILE", "CARGO"};
  static const Words programs{"WRAPPER", "LINKER", "RUNNER",     "LAUNCHER", "COMPILER", "INTERPRETER", "ASKPASS",
                              "COMMAND", "CMD",    "PROGRAM",    "EXECUTABLE", "SHELL", "RUSTC",       "RUSTDOC"};
  return names.contains(name.key) || in(programs, name.last());
}

// The runtimes' start-up files, options and module paths: every name of Python's, Perl's,
// Ruby's, Lua's, Julia's, R's and the gems' namespaces, and the start-up files of editors,
// shells of databases and interpreters named otherwise.
bool runtimeStartUp(const Name& name) {
  static const Words names{"VIMINIT",  "EXINIT",       "GVIMINIT", "MYVIMRC",         "MYGVIMRC",
                           "VIMRUNTIME", "VIM",         "CLASSPATH", "PHPRC",          "PHP_INI_SCAN_DIR",
                           "PSQLRC",   "IRBRC",        "TCLLIBPATH", "GUILE_LOAD_PATH", "GUILE_LOAD_COMPILED_PATH",
                           "EMACSLOADPATH", "ERL_LIBS", "OCAMLPATH", "KUBECONFIG",     "GNUPGHOME"};
  return names.contains(name.key) || startsWithAny(name.key, {"PYTHON", "PERL", "RUBY", "LUA_", "JULIA_", "R_", "GEM_"});
}

// The package managers' settings, each of which can change where packages come from and what
// their installs run: npm's (read whatever their case), yarn's, pnpm's, pip's, uv's, bundler's
// and poetry's.
bool packageManagerSetting(const Name& name) {
  return name.key.startsWith(QLatin1String("npm_config_"), Qt::CaseInsensitive) ||
         startsWithAny(name.key, {"YARN_", "PNPM_", "PIP_", "UV_", "BUNDLE_", "POETRY_"});
}

// Go's settings that name its tools, folders and module sources, written without underscores.
bool goToolchain(const Name& name) {
  static const Words parts{"ROOT", "PATH", "BIN", "ENV", "CACHE", "MODCACHE", "TOOLCHAIN", "WORK", "TMPDIR"};
  return name.key.startsWith(QLatin1String("GO")) && !name.key.contains(u'_') && parts.contains(name.key.mid(2));
}

// The folders, files and settings of known tools and libraries (JAVA_HOME, NODE_PATH,
// CARGO_HOME, XDG_CONFIG_HOME, OPENSSL_CONF, CLAUDE_CONFIG_DIR, AWS_CONFIG_FILE): a name of one
// of their namespaces whose last word names a path; and anywhere a plugin, module or engine path
// (QT_PLUGIN_PATH, GTK_MODULES, GIO_MODULE_DIR, GST_PLUGIN_SYSTEM_PATH, GI_TYPELIB_PATH).
bool toolPathOrPlugin(const Name& name) {
  static const Words toolSpaces{"NODE",   "NPM",    "JAVA",   "JDK",    "JRE",    "CARGO",     "RUSTUP", "DENO",
                                "BUN",    "DOTNET", "MAVEN",  "M2",     "GRADLE", "SBT",       "CMAKE",  "PKG",
                                "QT",     "GTK",    "GDK",    "GIO",    "GST",    "GI",        "GSETTINGS", "DCONF",
                                "ALSA",   "SPA",    "LIBGL",  "VK",     "EGL",    "MESA",      "OPENSSL", "KRB5",
                                "SASL",   "GNUTLS", "XDG",    "CLAUDE", "PYENV",  "RBENV",     "NVM",    "VOLTA",
                                "ASDF",   "MISE",   "DOCKER", "ANSIBLE", "AWS",   "CLOUDSDK",  "AZURE",  "GH",
                                "TF",     "STARSHIP", "TMUX", "DIRENV"};
  static const Words loaded{"PLUGIN", "PLUGINS", "MODULE", "MODULES", "ENGINES", "TYPELIB"};
  const QStringView last = name.last();
  if (name.words.size() > 1 && in(toolSpaces, name.first()) && in(pathWords(), last)) return true;
  return containsAny(name, loaded) && (in(loaded, last) || in(pathWords(), last));
}

// Proxies in any case but the list of hosts that bypass them (HTTPS_PROXY, https_proxy,
// ALL_PROXY, CARGO_HTTP_PROXY), and Go's module proxy and checksum servers.
bool proxy(const Name& name) {
  static const Words goServers{"GOPROXY", "GONOPROXY", "GOSUMDB", "GONOSUMDB", "GOPRIVATE", "GOINSECURE"};
  const QStringView last = name.last();
  return goServers.contains(name.key) ||
         (last.compare(QLatin1String("PROXY"), Qt::CaseInsensitive) == 0 &&
          name.key.compare(QLatin1String("NO_PROXY"), Qt::CaseInsensitive) != 0);
}

// Where the agent and the tools it runs send their requests: the base URLs and endpoints of its
// own provider namespace, the provider switches (CLAUDE_CODE_USE_BEDROCK), the cloud endpoints,
// the telemetry exporters, the message buses and key agents, the container daemon, the resolver's
// search domain.
bool agentEndpoint(const Name& name) {
  static const Words endpointWords{"URL", "ENDPOINT", "HOST"};
  static const Words names{"DOCKER_HOST", "LOCALDOMAIN", "SSH_AUTH_SOCK", "GPG_AGENT_INFO"};
  const bool ownSpace = name.first() == QLatin1String("ANTHROPIC") || name.first() == QLatin1String("CLAUDE");
  const bool bus = name.first() == QLatin1String("DBUS") && name.last() == QLatin1String("ADDRESS");
  return (ownSpace && in(endpointWords, name.last())) || bus || names.contains(name.key) ||
         startsWithAny(name.key, {"CLAUDE_CODE_USE_", "AWS_ENDPOINT_URL", "OTEL_EXPORTER_"});
}

// Which certificates TLS trusts, and the switches that stop checking them: a certificate or
// authority word with a path-like last word (SSL_CERT_FILE, NODE_EXTRA_CA_CERTS,
// REQUESTS_CA_BUNDLE), a TLS word with a last word that turns checking off
// (NODE_TLS_REJECT_UNAUTHORIZED), and the files that receive the session keys (SSLKEYLOGFILE).
bool certificateTrust(const Name& name) {
  static const Words certWords{"CA", "CERT", "CERTS", "CAFILE", "CAPATH", "CAINFO"};
  static const Words certLast{"BUNDLE", "CERT", "CERTS", "FILE", "DIR", "PATH", "CAFILE", "CAPATH", "CAINFO"};
  static const Words tlsWords{"TLS", "SSL", "HTTPS"};
  static const Words offLast{"UNAUTHORIZED", "VERIFY", "NOVERIFY", "INSECURE"};
  const QStringView last = name.last();
  return (containsAny(name, certWords) && in(certLast, last)) || (containsAny(name, tlsWords) && in(offLast, last)) ||
         last.endsWith(QLatin1String("KEYLOGFILE"));
}

struct Family {
  Mark mark;
  bool (*takes)(const Name&);
};

// The families, those that change how programs start first.
constexpr Family kFamilies[] = {
    {Mark::changesStart, promptString},       {Mark::changesStart, shellStart},
    {Mark::changesStart, loaderAndCLibrary},  {Mark::changesStart, gitVariable},
    {Mark::changesStart, editorPagerBrowser}, {Mark::changesStart, flagsAndOptions},
    {Mark::changesStart, compilerOrProgram},  {Mark::changesStart, runtimeStartUp},
    {Mark::changesStart, packageManagerSetting}, {Mark::changesStart, goToolchain},
    {Mark::changesStart, toolPathOrPlugin},   {Mark::sendsElsewhere, proxy},
    {Mark::sendsElsewhere, agentEndpoint},    {Mark::sendsElsewhere, certificateTrust},
};

}  // namespace

Mark markOf(const QString& key) {
  const Name name{key, QStringView(key).split(u'_', Qt::SkipEmptyParts)};
  for (const Family& family : kFamilies)
    if (family.takes(name)) return family.mark;
  return Mark::none;
}

bool contains(const QString& key) { return markOf(key) == Mark::changesStart; }

bool marked(const QString& key) { return markOf(key) != Mark::none; }

}  // namespace LaunchAlteringNames
