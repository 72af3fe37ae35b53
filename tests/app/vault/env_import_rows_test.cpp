// The dotenv import preview's rows and the pairs it merges, the rows of a vault opened from a file,
// and the paste analysis of the cloud setup form, over real parser output.
#include <gtest/gtest.h>

#include "vault/env_import_rows.h"
#include "vault/env_paste_analysis.h"
#include "vault/opened_vault_rows.h"

namespace {

using Case = EnvDotenvParser::Failure::Case;

TEST(EnvImportRowsTest, RowsAreKeyedByRecordSoALoneCarriageReturnUnticksSeparately) {
  const QList<EnvDotenvParser::Line> lines = EnvDotenvParser::parse("a=1\rb=2\nc");
  EnvImportRows::Preview all = EnvImportRows::preview(lines, {}, {});
  ASSERT_EQ(all.prontas.size(), 2);
  EXPECT_EQ(all.prontas[0].number, all.prontas[1].number) << "both records start on line 1";
  EXPECT_NE(all.prontas[0].record, all.prontas[1].record);
  ASSERT_EQ(all.recusadas.size(), 1);
  EXPECT_EQ(all.recusadas[0].reason, Case::noAssignment);
  const QSet<int> unticked{all.prontas[0].record};
  const EnvImportRows::Preview one = EnvImportRows::preview(lines, unticked, {});
  EXPECT_FALSE(one.prontas[0].ticked);
  EXPECT_TRUE(one.prontas[1].ticked);
  EXPECT_EQ(one.chosen, 1);
  EXPECT_EQ(EnvImportRows::escolhidas(lines, unticked), (EnvPairList{{"b", "2"}}));
}

// Names that change how programs start come in unticked and marked; ticked by the user, they count
// among the chosen and are merged; near names that change nothing start ticked as usual. Every git
// variable but those that hold data, every editor, every prompt string and every name of the
// agent's namespace that names its settings is of a family (launch_altering_names_test.cpp).
TEST(EnvImportRowsTest, NamesThatChangeHowProgramsStartStartUnticked) {
  const struct {
    const char* key;
    bool altersLaunch;
  } cases[] = {
      {"PATH", true},        {"LD_PRELOAD", true},      {"LD_LIBRARY_PATH", true}, {"HOME", true},
      {"SHELL", true},       {"IFS", true},             {"PYTHONPATH", true},      {"NODE_OPTIONS", true},
      {"BASH_ENV", true},    {"GIT_SSH_COMMAND", true}, {"API_KEY", false},        {"path", false},
      {"MY_PATH", false},    {"HOMEPAGE", false},       {"OLD_PRELOAD", false},
      // Git: any setting through the numbered pairs or the parameters, and the commands it runs.
      {"GIT_CONFIG_COUNT", true}, {"GIT_CONFIG_KEY_0", true}, {"GIT_CONFIG_VALUE_0", true},
      {"GIT_CONFIG_KEY_12", true}, {"GIT_CONFIG_PARAMETERS", true}, {"GIT_EXTERNAL_DIFF", true},
      {"GIT_ASKPASS", true}, {"SSH_ASKPASS", true}, {"GIT_PROXY_COMMAND", true}, {"GIT_TEMPLATE_DIR", true},
      {"GIT_DIR", true}, {"GIT_WORK_TREE", true}, {"GIT_PAGER", true}, {"GIT_EDITOR", true},
      {"GIT_CONFIG_KEYS", true}, {"GIT_CONFIG_VALUE", true}, {"git_config_key_0", false}, {"git_dir", false},
      {"GIT_AUTHOR_NAME", false}, {"GIT_DIRECTORY", true},
      // Pagers, editors, bash's options and tracing prompt, debuggers and wrappers.
      {"PAGER", true}, {"EDITOR", true}, {"VISUAL", true}, {"LESSOPEN", true}, {"SHELLOPTS", true},
      {"BASHOPTS", true}, {"PS4", true}, {"PERL5DB", true}, {"RUSTC_WRAPPER", true},
      {"MY_EDITOR", true}, {"EDITORS", false}, {"pager", false}, {"PS1", true}, {"PS44", false},
      // npm reads its settings whatever their case; the prefix needs its closing underscore.
      {"npm_config_script_shell", true}, {"NPM_CONFIG_SCRIPT_SHELL", true}, {"Npm_Config_Prefix", true},
      {"npm_config_", true}, {"npm_config", false}, {"NPM_CONFIGURE", false}, {"MY_npm_config_x", false},
      // Settings folders the agent and other tools read.
      {"XDG_CONFIG_HOME", true}, {"CLAUDE_CONFIG_DIR", true}, {"XDG_CONFIG_HOMES", false},
      {"CLAUDE_CONFIG", true}, {"claude_config_dir", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const QList<EnvDotenvParser::Line> lines = EnvDotenvParser::parse(QStringLiteral("%1=x\nOTHER=y").arg(c.key));
    const EnvImportRows::Preview preview = EnvImportRows::preview(lines, {}, {});
    ASSERT_EQ(preview.prontas.size(), 2);
    EXPECT_EQ(preview.prontas[0].altersLaunch, c.altersLaunch);
    EXPECT_EQ(preview.prontas[0].ticked, !c.altersLaunch);
    EXPECT_EQ(preview.chosen, c.altersLaunch ? 1 : 2);
    EXPECT_EQ(EnvImportRows::escolhidas(lines, {}).size(), c.altersLaunch ? 1 : 2);
    if (!c.altersLaunch) continue;
    EnvImportRows::Ticks ticks;
    ticks.marcadas.insert(preview.prontas[0].record);
    const EnvImportRows::Preview ticked = EnvImportRows::preview(lines, ticks, {});
    EXPECT_TRUE(ticked.prontas[0].ticked);
    EXPECT_EQ(ticked.chosen, 2);
    EXPECT_EQ(EnvImportRows::launchAlteringKeys(ticked, true), QStringList{c.key});
    EXPECT_EQ(EnvImportRows::launchAlteringKeys(preview, true), QStringList{});
    EXPECT_EQ(EnvImportRows::launchAlteringKeys(preview, false), QStringList{c.key});
    EXPECT_EQ(EnvImportRows::escolhidas(lines, ticks), (EnvPairList{{c.key, "x"}, {"OTHER", "y"}}));
  }
}

// Names that send the agent's requests elsewhere come marked with their own words but ticked
// (a gateway vault sets its base URL on purpose), are merged without a question and are no name
// that changes how programs start; a vault file bringing one is reviewed before it is imported.
TEST(EnvImportRowsTest, NamesThatSendRequestsElsewhereAreMarkedButTicked) {
  for (const char* key : {"ANTHROPIC_BASE_URL", "https_proxy", "NODE_TLS_REJECT_UNAUTHORIZED", "SSL_CERT_FILE"}) {
    SCOPED_TRACE(key);
    const QList<EnvDotenvParser::Line> lines = EnvDotenvParser::parse(QStringLiteral("%1=x\nOTHER=y").arg(key));
    const EnvImportRows::Preview preview = EnvImportRows::preview(lines, {}, {});
    ASSERT_EQ(preview.prontas.size(), 2);
    EXPECT_TRUE(preview.prontas[0].sendsElsewhere);
    EXPECT_FALSE(preview.prontas[0].altersLaunch);
    EXPECT_TRUE(preview.prontas[0].ticked);
    EXPECT_FALSE(preview.prontas[1].sendsElsewhere);
    EXPECT_EQ(EnvImportRows::launchAlteringKeys(preview, false), QStringList{});
    EXPECT_EQ(EnvImportRows::escolhidas(lines, {}), (EnvPairList{{key, "x"}, {"OTHER", "y"}}));
    EXPECT_EQ(EnvImportRows::escolhidas(lines, QSet<int>{0}), (EnvPairList{{"OTHER", "y"}})) << "unticked, it stays out";

    EnvVault vault;
    EnvVar var;
    var.key = QString::fromLatin1(key);
    vault.vars.append(var);
    EXPECT_TRUE(OpenedVaultRows::needsReview(vault));
    EXPECT_EQ(OpenedVaultRows::chosen(vault, {}).vars.size(), 1) << "kept unless unticked";
  }
}

// A vault opened from a file, as the import's rows: a key that is no name is refused, never
// imported; a name that changes how programs start is held back unless ticked, switched off or
// not; a vault of plain names needs no review. What is kept keeps its ids, values and switches.
TEST(OpenedVaultRowsTest, KeysThatAreNoNameAreRefusedAndMarkedNamesWaitForATick) {
  const struct {
    const char* name;
    QList<std::pair<const char*, bool>> vars;  // key, switched on
    bool needsReview;
    QStringList refused;     // raw rows shown
    QStringList offered;     // kept with nothing ticked
    QStringList allTicked;   // kept with every row ticked
  } cases[] = {
      {"plain names", {{"API_KEY", true}, {"REGION", false}}, false, {}, {"API_KEY", "REGION"}, {"API_KEY", "REGION"}},
      {"an empty key", {{"", true}, {"A", true}}, true, {"="}, {"A"}, {"A"}},
      {"keys that are no name", {{"1BAD", true}, {"A B", true}, {"-x", true}}, true, {"1BAD=", "A B=", "-x="}, {}, {}},
      {"a marked name switched off", {{"BASH_ENV", false}, {"A", true}}, true, {}, {"A"}, {"BASH_ENV", "A"}},
      {"a marked prefix", {{"npm_config_script_shell", true}}, true, {}, {}, {"npm_config_script_shell"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVault vault;
    vault.id = "v";
    for (const auto& [key, on] : c.vars) {
      EnvVar var;
      var.key = QString::fromLatin1(key);
      var.value = "value of " + var.key;
      var.isEnabled = on;
      vault.vars.append(var);
    }
    EXPECT_EQ(OpenedVaultRows::needsReview(vault), c.needsReview);
    const EnvImportRows::Preview preview = EnvImportRows::preview(OpenedVaultRows::lines(vault), {}, {});
    QStringList refused;
    for (const EnvImportRows::Refused& row : preview.recusadas) refused << row.raw;
    EXPECT_EQ(refused, c.refused) << "the key shown, never its value";
    const auto keysKept = [&](const EnvImportRows::Ticks& ticks) {
      const EnvVault kept = OpenedVaultRows::chosen(vault, ticks);
      QStringList keys;
      for (const EnvVar& var : kept.vars) {
        keys << var.key;
        EXPECT_TRUE(vault.vars.contains(var)) << "kept as it was: " << var.key.toStdString();
      }
      return keys;
    };
    EXPECT_EQ(keysKept({}), c.offered);
    EXPECT_EQ(keysKept(OpenedVaultRows::allTicked(vault)), c.allTicked);
  }
}

TEST(EnvImportRowsTest, PreviewTable) {
  const struct {
    const char* name;
    QString text;
    QSet<QString> existentes;
    int ready;
    int refused;
    bool hasLines;
    EnvPairList chosen;
  } cases[] = {
      {"empty text", "", {}, 0, 0, false, {}},
      {"blank and comment lines only", "\n# note\n\n", {}, 0, 0, true, {}},
      {"repeats are kept in order", "K=1\nX=2\nK=3", {}, 3, 0, true, {{"K", "1"}, {"X", "2"}, {"K", "3"}}},
      {"refused lines never import", "A=1\nnot a line\n1BAD=2\nQ=\"open", {}, 1, 3, true, {{"A", "1"}}},
      {"expansion value imported as parsed", "P=$HOME/x", {"P"}, 1, 0, true, {{"P", "$HOME/x"}}},
  };
  for (const auto& c : cases) {
    const QList<EnvDotenvParser::Line> lines = EnvDotenvParser::parse(c.text);
    const EnvImportRows::Preview preview = EnvImportRows::preview(lines, {}, c.existentes);
    EXPECT_EQ(preview.prontas.size(), c.ready) << c.name;
    EXPECT_EQ(preview.recusadas.size(), c.refused) << c.name;
    EXPECT_EQ(preview.hasLines, c.hasLines) << c.name;
    EXPECT_EQ(preview.chosen, c.chosen.size()) << c.name;
    EXPECT_EQ(EnvImportRows::escolhidas(lines, {}), c.chosen) << c.name;
  }
  const QList<EnvDotenvParser::Line> expansion = EnvDotenvParser::parse("P=$HOME/x");
  const EnvImportRows::Ready row = EnvImportRows::preview(expansion, {}, {"P"}).prontas.first();
  EXPECT_TRUE(row.looksLikeExpansion);
  EXPECT_TRUE(row.exists);
}

TEST(EnvImportRowsTest, EachRefusalHasItsReason) {
  const EnvImportRows::Preview preview =
      EnvImportRows::preview(EnvDotenvParser::parse("nothing\n1BAD=2\nQ=\"open"), {}, {});
  ASSERT_EQ(preview.recusadas.size(), 3);
  EXPECT_EQ(preview.recusadas[0].number, 1);
  EXPECT_EQ(preview.recusadas[0].raw, "nothing");
  EXPECT_EQ(EnvImportRows::motivo(preview.recusadas[0].reason), "Vault Import Reason No Assignment");
  EXPECT_EQ(EnvImportRows::motivo(preview.recusadas[1].reason), "Vault Import Reason Invalid Name");
  EXPECT_EQ(EnvImportRows::motivo(preview.recusadas[2].reason), "Vault Import Reason Unterminated");
}

TEST(EnvPasteAnalysisTest, Table) {
  const QSet<QString> aceitas{"AWS_REGION", "AWS_PROFILE", "ANTHROPIC_MODEL", "SHARED"};
  const QSet<QString> outro{"CLOUD_ML_REGION", "ANTHROPIC_BASE_URL", "SHARED"};
  const struct {
    const char* name;
    QString text;
    QSet<QString> aceitas;
    QMap<QString, QString> reconhecidas;
    int ignoradas;
    QStringList alheias;
  } cases[] = {
      {"empty", "", aceitas, {}, 0, {}},
      {"export lines and a rival key",
       "export AWS_REGION=eu-west-1\nexport AWS_PROFILE=work\nANTHROPIC_MODEL=eu.m\nCLOUD_ML_REGION=x",
       aceitas,
       {{"AWS_REGION", "eu-west-1"}, {"AWS_PROFILE", "work"}, {"ANTHROPIC_MODEL", "eu.m"}},
       1,
       {"CLOUD_ML_REGION"}},
      {"a repeated key counts once with its last value", "AWS_REGION=a\nAWS_REGION=b", aceitas,
       {{"AWS_REGION", "b"}}, 0, {}},
      {"a key in both sets is recognised", "SHARED=1", aceitas, {{"SHARED", "1"}}, 0, {}},
      {"only the other provider's keys, in text order", "ANTHROPIC_BASE_URL=u\nOTHER=1\nCLOUD_ML_REGION=r",
       aceitas, {}, 3, {"ANTHROPIC_BASE_URL", "CLOUD_ML_REGION"}},
      {"refused lines count nowhere", "bad line\n# c\n", aceitas, {}, 0, {}},
      {"an empty accepted set recognises nothing", "AWS_REGION=a", {}, {}, 1, {}},
  };
  for (const auto& c : cases) {
    const EnvPasteAnalysis analysis = EnvPasteAnalysis::of(c.text, c.aceitas, outro);
    EXPECT_EQ(analysis.reconhecidas, c.reconhecidas) << c.name;
    EXPECT_EQ(analysis.ignoradas, c.ignoradas) << c.name;
    EXPECT_EQ(analysis.alheias, c.alheias) << c.name;
  }
}

}  // namespace
