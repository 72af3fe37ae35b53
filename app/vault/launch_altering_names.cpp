#include "vault/launch_altering_names.h"

#include <QHash>
#include <QMutex>
#include <QStringView>
#include <QVarLengthArray>

#include <initializer_list>

namespace LaunchAlteringNames {
namespace {

// What a word of a name may say, as bits: every word of a name is looked up once, in one table,
// since each line of a long import is looked up again on every keystroke.
enum WordClass : unsigned {
  pathWord = 1u << 0,      // names where code, settings or modules come from
  programWord = 1u << 1,   // names a program to run
  toolSpace = 1u << 2,     // a known tool's or library's namespace
  loadedWord = 1u << 3,    // plugins, modules, engines a library loads
  certWord = 1u << 4,      // a certificate or authority
  certLastWord = 1u << 5,  // where certificates are
  tlsWord = 1u << 6,
  checkOffWord = 1u << 7,  // turns a check off
  endpointWord = 1u << 8,
  // First words whose whole namespace a program owns: "BASH" for every name that starts "BASH_".
  shellSpace = 1u << 9,
  loaderSpace = 1u << 10,
  gitSpace = 1u << 11,
  runtimeSpace = 1u << 12,
  packageSpace = 1u << 13,
};

using WordTable = QHash<QStringView, unsigned>;

void addWords(WordTable& table, unsigned wordClass, std::initializer_list<QStringView> words) {
  for (QStringView word : words) table[word] |= wordClass;
}

const WordTable& wordTable() {
  static const WordTable table = [] {
    WordTable words;
    addWords(words, pathWord,
             {u"PATH", u"PATHS", u"DIR", u"DIRS", u"DIRECTORY", u"HOME", u"ROOT", u"PREFIX", u"FILE", u"FILES",
              u"FILENAMES", u"CONF", u"CONFIG", u"BIN", u"LIB", u"LIBS", u"RC", u"INIT", u"TMPDIR"});
    addWords(words, programWord,
             {u"WRAPPER", u"LINKER", u"RUNNER", u"LAUNCHER", u"COMPILER", u"INTERPRETER", u"ASKPASS", u"COMMAND",
              u"CMD", u"PROGRAM", u"EXECUTABLE", u"SHELL", u"RUSTC", u"RUSTDOC"});
    addWords(words, toolSpace,
             {u"NODE",   u"NPM",    u"JAVA",    u"JDK",    u"JRE",      u"CARGO", u"RUSTUP",   u"DENO",  u"BUN",
              u"DOTNET", u"MAVEN",  u"M2",      u"GRADLE", u"SBT",      u"CMAKE", u"PKG",      u"QT",    u"GTK",
              u"GDK",    u"GIO",    u"GST",     u"GI",     u"GSETTINGS", u"DCONF", u"ALSA",    u"SPA",   u"LIBGL",
              u"VK",     u"EGL",    u"MESA",    u"OPENSSL", u"KRB5",    u"SASL",  u"GNUTLS",   u"XDG",   u"CLAUDE",
              u"PYENV",  u"RBENV",  u"NVM",     u"VOLTA",  u"ASDF",     u"MISE",  u"DOCKER",   u"ANSIBLE", u"AWS",
              u"CLOUDSDK", u"AZURE", u"GH",     u"TF",     u"STARSHIP", u"TMUX",  u"DIRENV"});
    addWords(words, loadedWord, {u"PLUGIN", u"PLUGINS", u"MODULE", u"MODULES", u"ENGINES", u"TYPELIB"});
    addWords(words, certWord, {u"CA", u"CERT", u"CERTS", u"CAFILE", u"CAPATH", u"CAINFO"});
    addWords(words, certLastWord, {u"BUNDLE", u"CERT", u"CERTS", u"FILE", u"DIR", u"PATH", u"CAFILE", u"CAPATH", u"CAINFO"});
    addWords(words, tlsWord, {u"TLS", u"SSL", u"HTTPS"});
    addWords(words, checkOffWord, {u"UNAUTHORIZED", u"VERIFY", u"NOVERIFY", u"INSECURE"});
    addWords(words, endpointWord, {u"URL", u"ENDPOINT", u"HOST"});
    addWords(words, shellSpace, {u"BASH", u"ZSH"});
    addWords(words, loaderSpace, {u"LD", u"DYLD", u"MALLOC", u"GLIBC"});
    addWords(words, gitSpace, {u"GIT"});
    addWords(words, runtimeSpace, {u"LUA", u"JULIA", u"R", u"GEM"});
    addWords(words, packageSpace, {u"YARN", u"PNPM", u"PIP", u"UV", u"BUNDLE", u"POETRY"});
    return words;
  }();
  return table;
}

// A name, its words (the parts between underscores, empty ones left out: "_JAVA_OPTIONS" has the
// words JAVA and OPTIONS) and the classes of its first, last and any word.
struct Name {
  const QString& key;
  QVarLengthArray<QStringView, 8> words;
  unsigned first = 0;
  unsigned last = 0;
  unsigned any = 0;

  explicit Name(const QString& text) : key(text) {
    const QStringView all(text);
    for (qsizetype from = 0; from <= all.size();) {
      qsizetype to = all.indexOf(u'_', from);
      if (to < 0) to = all.size();
      const QStringView word = all.mid(from, to - from);
      from = to + 1;
      if (word.isEmpty()) continue;
      words.append(word);
      const unsigned classes = wordTable().value(word);
      any |= classes;
      if (words.size() == 1) first = classes;
      last = classes;
    }
  }
  QStringView lastWord() const { return words.isEmpty() ? QStringView() : words.last(); }
  // The name starts with the namespace `space` of its first word and an underscore ("GIT_DIR").
  bool inSpace(unsigned space) const {
    return (first & space) && words.size() > 1 && !key.startsWith(u'_');
  }
  QStringView firstWord() const { return words.isEmpty() ? QStringView() : words.first(); }
};

bool startsWithAny(const QString& key, std::initializer_list<QLatin1StringView> prefixes,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  for (QLatin1StringView prefix : prefixes)
    if (key.startsWith(prefix, cs)) return true;
  return false;
}

// `word` is `suffix` with at least one character before it ("CFLAGS", not "FLAGS").
bool stemAnd(QStringView word, QLatin1StringView suffix) { return word.size() > suffix.size() && word.endsWith(suffix); }

// Bash's prompt strings PS0 to PS4 (any single digit) and zsh's PROMPT, PROMPT2 to PROMPT4,
// RPROMPT, RPROMPT2, RPS1 and RPS2: expanded, command substitutions included, before every
// command or prompt.
bool promptString(const Name& name) {
  QStringView rest(name.key);
  if (rest.startsWith(u'R')) rest = rest.mid(1);
  const auto digitAt = [&](qsizetype i) { return rest.size() == i + 1 && rest[i] >= u'0' && rest[i] <= u'9'; };
  if (rest.startsWith(QLatin1StringView("PS"))) return digitAt(2);
  if (rest.startsWith(QLatin1StringView("PROMPT"))) return rest.size() == 6 || digitAt(6);
  return false;
}

// Every name of bash's and zsh's own namespaces (BASH_*, ZSH_*).
bool shellNamespace(const Name& name) { return name.inSpace(shellSpace); }

// The dynamic loader's and the C library's namespaces (LD_*, DYLD_*, MALLOC_*, GLIBC_*).
bool loaderNamespace(const Name& name) { return name.inSpace(loaderSpace); }

// Every git variable but the few that only hold data (its exact names below).
bool gitVariable(const Name& name) { return name.inSpace(gitSpace); }

// A last word that ends in EDITOR, PAGER or BROWSER (SUDO_EDITOR, HGEDITOR, MANPAGER).
bool editorPagerBrowser(const Name& name) {
  const QStringView last = name.lastWord();
  return last.endsWith(QLatin1StringView("EDITOR")) || last.endsWith(QLatin1StringView("PAGER")) ||
         last.endsWith(QLatin1StringView("BROWSER"));
}

// A last word that is something's FLAGS or OPTS (CFLAGS, CGO_LDFLAGS, MAKEOPTS), or OPTIONS or
// OPTS after another word (NODE_OPTIONS, _JAVA_OPTIONS, MAVEN_OPTS).
bool flagsAndOptions(const Name& name) {
  const QStringView last = name.lastWord();
  const bool options = last == QLatin1StringView("OPTIONS") || last == QLatin1StringView("OPTS");
  return stemAnd(last, QLatin1StringView("FLAGS")) || stemAnd(last, QLatin1StringView("OPTS")) ||
         (options && name.words.size() > 1);
}

// A last word that names a program to run: a wrapper, linker, runner, launcher, compiler,
// interpreter, askpass, command or shell.
bool programToRun(const Name& name) { return name.last & programWord; }

// Every name of Python's, Perl's and Ruby's namespaces (PYTHONPATH, PERL5LIB, RUBYOPT, and the
// underscored ones), and of Lua's, Julia's, R's and the gems' (LUA_INIT, R_LIBS, GEM_HOME).
bool runtimeNamespace(const Name& name) {
  return name.inSpace(runtimeSpace) ||
         startsWithAny(name.key, {QLatin1StringView("PYTHON"), QLatin1StringView("PERL"), QLatin1StringView("RUBY")});
}

// npm's settings (read whatever their case), yarn's, pnpm's, pip's, uv's, bundler's, poetry's.
bool packageManagerSetting(const Name& name) {
  return name.inSpace(packageSpace) || name.key.startsWith(QLatin1StringView("npm_config_"), Qt::CaseInsensitive);
}

// A name of a known tool's or library's namespace whose last word names a path (JAVA_HOME,
// CARGO_HOME, XDG_CONFIG_HOME, OPENSSL_CONF, CLAUDE_CONFIG_DIR); anywhere, a plugin, module or
// engine path (QT_PLUGIN_PATH, GTK_MODULES, GIO_MODULE_DIR, GST_PLUGIN_SYSTEM_PATH).
bool toolPathOrPlugin(const Name& name) {
  if (name.words.size() > 1 && (name.first & toolSpace) && (name.last & pathWord)) return true;
  return (name.any & loadedWord) && (name.last & (loadedWord | pathWord));
}

// Proxies in any case but the list of hosts that bypass them (HTTPS_PROXY, https_proxy,
// CARGO_HTTP_PROXY).
bool proxy(const Name& name) {
  return name.lastWord().compare(QLatin1StringView("PROXY"), Qt::CaseInsensitive) == 0 &&
         name.key.compare(QLatin1StringView("NO_PROXY"), Qt::CaseInsensitive) != 0;
}

// The base URLs and endpoints of the agent's own provider namespace, its provider switches
// (CLAUDE_CODE_USE_BEDROCK), cloud endpoints, telemetry exporters and message buses.
bool agentEndpoint(const Name& name) {
  const bool ownSpace = name.firstWord() == QLatin1StringView("ANTHROPIC") || name.firstWord() == QLatin1StringView("CLAUDE");
  const bool bus = name.firstWord() == QLatin1StringView("DBUS") && name.lastWord() == QLatin1StringView("ADDRESS");
  return (ownSpace && (name.last & endpointWord)) || bus ||
         startsWithAny(name.key, {QLatin1StringView("CLAUDE_CODE_USE_"), QLatin1StringView("AWS_ENDPOINT_URL"),
                                  QLatin1StringView("OTEL_EXPORTER_")});
}

// A certificate or authority word with a path-like last word (SSL_CERT_FILE, NODE_EXTRA_CA_CERTS,
// REQUESTS_CA_BUNDLE), a TLS word with a last word that turns checking off
// (NODE_TLS_REJECT_UNAUTHORIZED), the files that receive the session keys (SSLKEYLOGFILE).
bool certificateTrust(const Name& name) {
  return ((name.any & certWord) && (name.last & certLastWord)) || ((name.any & tlsWord) && (name.last & checkOffWord)) ||
         name.lastWord().endsWith(QLatin1StringView("KEYLOGFILE"));
}

// Go's settings that name its tools, folders and module sources, written without underscores:
// what follows "GO" is one of `parts`.
bool goSetting(const Name& name, std::initializer_list<QLatin1StringView> parts) {
  if (!name.key.startsWith(QLatin1StringView("GO")) || name.words.size() != 1) return false;
  for (QLatin1StringView part : parts)
    if (QStringView(name.key).mid(2) == part) return true;
  return false;
}
bool goToolchain(const Name& name) {
  return goSetting(name, {QLatin1StringView("ROOT"), QLatin1StringView("PATH"), QLatin1StringView("BIN"),
                          QLatin1StringView("ENV"), QLatin1StringView("CACHE"), QLatin1StringView("MODCACHE"),
                          QLatin1StringView("TOOLCHAIN"), QLatin1StringView("WORK"), QLatin1StringView("TMPDIR")});
}
bool goModuleServer(const Name& name) {
  return goSetting(name, {QLatin1StringView("PROXY"), QLatin1StringView("NOPROXY"), QLatin1StringView("SUMDB"),
                          QLatin1StringView("NOSUMDB"), QLatin1StringView("PRIVATE"), QLatin1StringView("INSECURE")});
}

bool noRule(const Name&) { return false; }

// A family: the names it takes by rule and those it takes, or leaves (`none`), by name.
struct Family {
  Mark mark;
  bool (*rule)(const Name&);
  std::initializer_list<QStringView> names;
};

// The families, those that change how programs start first. A name listed here is settled by
// its listing before any rule: git's data names are listed as none.
const Family kFamilies[] = {
    // The prompt strings.
    {Mark::changesStart, promptString, {u"PROMPT_COMMAND"}},
    // Command lookup, the home folder, the login shell, the files, options and settings shells
    // read as they start.
    {Mark::changesStart, shellNamespace,
     {u"PATH", u"HOME", u"SHELL", u"IFS", u"CDPATH", u"TMPDIR", u"ENV", u"ZDOTDIR", u"ZSH", u"SHELLOPTS", u"BASHOPTS",
      u"INPUTRC", u"HISTFILE", u"MAILPATH", u"FPATH"}},
    // The dynamic loader's and the C library's own loading of code and settings.
    {Mark::changesStart, loaderNamespace,
     {u"GCONV_PATH", u"LOCPATH", u"NLSPATH", u"HOSTALIASES", u"RESOLV_HOST_CONF", u"TERMINFO", u"TERMINFO_DIRS"}},
    // Git's folders, files and programs, but the names that only hold data.
    {Mark::none, noRule,
     {u"GIT_AUTHOR_NAME", u"GIT_AUTHOR_EMAIL", u"GIT_AUTHOR_DATE", u"GIT_COMMITTER_NAME", u"GIT_COMMITTER_EMAIL",
      u"GIT_COMMITTER_DATE", u"GIT_MERGE_VERBOSITY", u"GIT_MERGE_AUTOEDIT", u"GIT_TERMINAL_PROMPT", u"GIT_FLUSH",
      u"GIT_OPTIONAL_LOCKS", u"GIT_REFLOG_ACTION", u"GIT_LITERAL_PATHSPECS", u"GIT_GLOB_PATHSPECS",
      u"GIT_NOGLOB_PATHSPECS", u"GIT_ICASE_PATHSPECS", u"GIT_DEFAULT_HASH", u"GIT_PROGRESS_DELAY", u"GIT_ADVICE",
      u"GIT_HTTP_USER_AGENT"}},
    {Mark::changesStart, gitVariable, {}},
    // The programs started to edit, page or browse.
    {Mark::changesStart, editorPagerBrowser,
     {u"VISUAL", u"FCEDIT", u"LESS", u"LESSOPEN", u"LESSCLOSE", u"LESSEDIT", u"LESSKEY", u"LESSKEYIN", u"MANOPT"}},
    // The flags and options build tools and runtimes take from the environment.
    {Mark::changesStart, flagsAndOptions, {u"MAKE", u"MAKEFILES"}},
    // The compilers and binary tools builds run, and the programs tools run.
    {Mark::changesStart, programToRun,
     {u"CC", u"CXX", u"CPP", u"FC", u"F77", u"F90", u"LD", u"AS", u"AR", u"NM", u"RANLIB", u"STRIP", u"OBJCOPY",
      u"OBJDUMP", u"READELF", u"YACC", u"LEX", u"M4", u"HOSTCC", u"HOSTCXX", u"CROSS_COMPILE", u"CARGO"}},
    // The runtimes' start-up files, options and module paths, and the start-up files of editors,
    // database shells and interpreters named otherwise.
    {Mark::changesStart, runtimeNamespace,
     {u"VIMINIT", u"EXINIT", u"GVIMINIT", u"MYVIMRC", u"MYGVIMRC", u"VIMRUNTIME", u"VIM", u"CLASSPATH", u"PHPRC",
      u"PHP_INI_SCAN_DIR", u"PSQLRC", u"IRBRC", u"TCLLIBPATH", u"GUILE_LOAD_PATH", u"GUILE_LOAD_COMPILED_PATH",
      u"EMACSLOADPATH", u"ERL_LIBS", u"OCAMLPATH", u"KUBECONFIG", u"GNUPGHOME"}},
    // The package managers' settings: where packages come from and what their installs run.
    {Mark::changesStart, packageManagerSetting, {}},
    {Mark::changesStart, goToolchain, {}},
    // The folders, files and plugins of known tools and libraries.
    {Mark::changesStart, toolPathOrPlugin, {}},
    // Proxies and module proxies.
    {Mark::sendsElsewhere, proxy, {}},
    {Mark::sendsElsewhere, goModuleServer, {}},
    // Where the agent and the tools it runs send their requests.
    {Mark::sendsElsewhere, agentEndpoint, {u"DOCKER_HOST", u"LOCALDOMAIN", u"SSH_AUTH_SOCK", u"GPG_AGENT_INFO"}},
    // Which certificates TLS trusts.
    {Mark::sendsElsewhere, certificateTrust, {}},
};

// Every listed name with its family's mark, the first listing winning.
const QHash<QStringView, Mark>& listedNames() {
  static const QHash<QStringView, Mark> names = [] {
    QHash<QStringView, Mark> all;
    for (const Family& family : kFamilies)
      for (QStringView listed : family.names)
        if (!all.contains(listed)) all.insert(listed, family.mark);
    return all;
  }();
  return names;
}

Mark reckon(const QString& key) {
  if (const auto listed = listedNames().constFind(key); listed != listedNames().cend()) return *listed;
  const Name name(key);
  for (const Family& family : kFamilies)
    if (family.rule(name)) return family.mark;
  return Mark::none;
}

// The import sheet asks again for every line's name on each keystroke, and a long text holds
// tens of thousands: the answers are kept, up to this many names, then forgotten all at once.
constexpr qsizetype kKeptMarks = 1 << 16;

}  // namespace

Mark markOf(const QString& key) {
  static QMutex guard;
  static QHash<QString, Mark> kept;
  {
    const QMutexLocker lock(&guard);
    if (const auto known = kept.constFind(key); known != kept.cend()) return *known;
  }
  const Mark mark = reckon(key);
  const QMutexLocker lock(&guard);
  if (kept.size() >= kKeptMarks) kept.clear();
  kept.insert(key, mark);
  return mark;
}

bool contains(const QString& key) { return markOf(key) == Mark::changesStart; }

bool marked(const QString& key) { return markOf(key) != Mark::none; }

}  // namespace LaunchAlteringNames
