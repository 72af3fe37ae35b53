#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "decisions/permission_rule_builder.h"
#include "decisions/tool_summary.h"

namespace {

QJsonObject object(const char* json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
  return document.object();
}

QJsonArray array(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }

struct SummaryCase {
  const char* tool;
  const char* input;  // nullptr: no tool input at all
  const char* summary;
};

TEST(ToolSummaryTest, FriendlyTable) {
  const SummaryCase cases[] = {
      {"Bash", nullptr, ""},
      {"TodoWrite", nullptr, ""},
      {"Bash", R"({"command":"  # clean up\n\nrm -rf build  \n","description":"Clean"})",
       "# clean up\n\nrm -rf build"},
      {"Bash", R"({"command":"   ","description":" Build it "})", "Build it"},
      {"Bash", R"({"command":7})", ""},
      {"Read", R"({"file_path":"/home/ana/src/app/main.cpp"})", "main.cpp"},
      {"Edit", R"({"file_path":"/a/b/c/d/deep.h"})", "deep.h"},
      {"NotebookEdit", R"({"notebook_path":"/data/work/analysis.ipynb"})", "analysis.ipynb"},
      {"Write", R"({"file_path":"/tmp/out/"})", "out"},
      {"Write", R"({"file_path":"/"})", "/"},
      {"Glob", R"({"pattern":"**/*.ts","path":"/home/ana/src/web/"})", "**/*.ts em web"},
      {"Glob", R"({"pattern":"*.md"})", "*.md"},
      {"Glob", R"({"path":"/home/ana/src"})", ""},
      {"Grep", R"({"pattern":"TODO\\("})", "TODO\\("},
      {"LS", R"({"path":"/var/log"})", "log"},
      {"WebFetch", R"({"url":"https://example.org/a","prompt":"x"})", "https://example.org/a"},
      {"WebSearch", R"({"query":" qt sockets "})", "qt sockets"},
      {"Task", R"({"description":"Find callers","prompt":"long"})", "Find callers"},
      {"Task", R"({"prompt":"\n\n  Search the repo\nthen report"})", "Search the repo"},
      {"ExitPlanMode", R"({"plan":"## Migrate\n\n1. step"})", "Migrate"},
      {"ExitPlanMode", R"({"plan":"###\nrest"})", "###"},
      {"ExitPlanMode", R"({"planFilePath":"/home/ana/.claude/plans/p.md"})", "p.md"},
      {"ExitPlanMode", R"({})", ""},
      {"TodoWrite", R"({"todos":[]})", "atualizar lista de tarefas"},
      {"mcp__github__create_issue", R"({"title":"  Crash on start\nmore"})", "Crash on start"},
      {"Unknown", R"({"path":"/srv/data/","name":"n"})", "data"},
      {"Unknown", R"({"url":"u","command":"make\nall"})", "make"},
      {"Unknown", R"({"other":"\n  only value \n"})", "only value"},
      {"Unknown", R"({"count":3})", ""},
      {"bash", R"({"command":"ls"})", "ls"},  // names are case-sensitive: fallback, same text
  };
  for (const SummaryCase& c : cases) {
    const std::optional<QJsonObject> input =
        c.input ? std::optional<QJsonObject>(object(c.input)) : std::nullopt;
    EXPECT_EQ(ToolSummary::friendly(QString::fromUtf8(c.tool), input).toStdString(), c.summary)
        << c.tool << " " << (c.input ? c.input : "(none)");
  }
}

TEST(ToolSummaryTest, FirstLine) {
  EXPECT_EQ(ToolSummary::firstLine("\n\n \t x \t\nsecond"), "x");
  EXPECT_EQ(ToolSummary::firstLine(" \nsecond"), "");  // a blank line has a character
  EXPECT_EQ(ToolSummary::firstLine("\n\n"), "\n\n");
}

struct RuleCase {
  const char* tool;
  const char* input;
  QStringList rules;
};

TEST(PermissionRuleBuilderTest, HeuristicRuleTable) {
  const RuleCase cases[] = {
      {"Bash", R"({"command":"# build it\n\nmake -j4 all"})", {"Bash(make -j4 all)"}},
      {"Bash", R"({"command":"  # only\n# comments\n"})", {"Bash"}},
      {"Bash", R"({"description":"no command"})", {"Bash"}},
      {"Bash", nullptr, {"Bash"}},
      // The agent allows a compound command by one rule per sub-command, and keeps none for a
      // redirection or a substitution.
      {"Bash", R"({"command":"cd /x\n\nmake\n"})", {"Bash(cd /x)", "Bash(make)"}},
      {"Bash", R"({"command":"touch a && touch b || touch a"})", {"Bash(touch a)", "Bash(touch b)"}},
      {"Bash", R"({"command":"touch a; touch b | wc -l"})", {"Bash(touch a)", "Bash(touch b)", "Bash(wc -l)"}},
      {"Bash", R"({"command":"echo 'a && b' \"c | d\""})", {"Bash(echo 'a && b' \"c | d\")"}},
      {"Bash", R"J({"command":"git log $(id)"})J", {}},
      {"Bash", R"({"command":"sleep 9 &"})", {}},
      {"Bash", R"({"command":"touch a &&"})", {}},
      {"Edit", R"({"file_path":"/a/b/c/deep.h"})", {"Edit(//a/b/c/deep.h)"}},
      {"Write", R"({"file_path":"/a/new.txt"})", {"Edit(//a/new.txt)"}},
      {"MultiEdit", R"({"file_path":"src/relative.h"})", {"Edit(src/relative.h)"}},
      {"Write", R"({"file_path":" /spaced "})", {"Edit( /spaced )"}},
      {"MultiEdit", R"({"file_path":""})", {"MultiEdit"}},
      {"Read", R"({"file_path":"/x"})", {"Read"}},
      {"mcp__x__y", R"({"title":"t"})", {"mcp__x__y"}},
      {"", R"({"command":"ls"})", {}},
  };
  for (const RuleCase& c : cases) {
    const std::optional<QJsonObject> input =
        c.input ? std::optional<QJsonObject>(object(c.input)) : std::nullopt;
    EXPECT_EQ(PermissionRuleBuilder::heuristicRules(QString::fromUtf8(c.tool), input, QStringLiteral("/p")), c.rules)
        << c.tool << " " << (c.input ? c.input : "");
  }
}

// A command that writes files keeps its Bash rules, without the redirections, plus an Edit rule per
// file inside the project folder (/work/p here); anything whose written file is not a plain word
// inside it keeps nothing. A redirection that closes a descriptor stays in the rule.
TEST(PermissionRuleBuilderTest, WritingCommandsKeepAnEditRulePerFile) {
  const struct {
    const char* command;
    QStringList rules;
  } cases[] = {
      {"echo agent-was-here > allowed.txt && cat allowed.txt",
       {"Bash(echo agent-was-here)", "Bash(cat allowed.txt)", "Edit(allowed.txt)"}},
      {"make >> build.log 2>&1", {"Bash(make)", "Edit(build.log)"}},
      {"make 2>err.txt all >|out.txt", {"Bash(make all)", "Edit(err.txt)", "Edit(out.txt)"}},
      {"make &> all.log", {"Bash(make)", "Edit(all.log)"}},
      {"make >& both.log", {"Bash(make)", "Edit(both.log)"}},
      {"make | tee -a ./logs/../out.txt", {"Bash(make)", "Bash(tee -a ./logs/../out.txt)", "Edit(out.txt)"}},
      {"make > sub/f.txt; make > sub/f.txt", {"Bash(make)", "Edit(sub/f.txt)"}},
      {"make > /work/p/abs.txt", {"Bash(make)", "Edit(abs.txt)"}},
      {"make > /dev/null 2>&1", {"Bash(make)"}},
      {"echo a2>f", {"Bash(echo a2)", "Edit(f)"}},
      {"make 2>&- | tee", {"Bash(make 2>&-)", "Bash(tee)"}},
      {"make | tee a > b", {"Bash(make)", "Bash(tee a)", "Edit(b)", "Edit(a)"}},
      {"echo 'a > b' \"c > d\"", {"Bash(echo 'a > b' \"c > d\")"}},
      // Not kept: outside the folder, a changed folder, expansions, input and background.
      {"make > /work/pq/x", {}},
      {"make > ../x", {}},
      {"make > /tmp/x", {}},
      {"cd sub && echo x > f.txt", {}},
      {"make > $OUT", {}},
      {"make > *.log", {}},
      {"make > ~/x", {}},
      {"make > 'quoted'", {}},
      {"make >", {}},
      {"> out.txt make", {}},
      {"make > >(cat)", {}},
      {"make | tee $F", {}},
      {"sort < in.txt", {}},
      {"make > out &", {}},
  };
  for (const auto& c : cases) {
    const QJsonObject input{{QStringLiteral("command"), QString::fromUtf8(c.command)}};
    EXPECT_EQ(PermissionRuleBuilder::heuristicRules(QStringLiteral("Bash"), input, QStringLiteral("/work/p/")), c.rules)
        << c.command;
  }
  // With the agent's own suggestions, the Edit rules follow them.
  const QJsonObject writing{{QStringLiteral("command"), QStringLiteral("make > out.txt")}};
  EXPECT_EQ(PermissionRuleBuilder::writeRulesOf(QStringLiteral("Bash"), writing, QStringLiteral("/work/p")),
            QStringList{"Edit(out.txt)"});
  EXPECT_EQ(PermissionRuleBuilder::writeRulesOf(QStringLiteral("Write"), writing, QStringLiteral("/work/p")),
            QStringList());
}

TEST(PermissionRuleBuilderTest, RulesFromSuggestions) {
  EXPECT_EQ(PermissionRuleBuilder::rulesFromSuggestions(std::nullopt), QStringList());
  EXPECT_EQ(PermissionRuleBuilder::rulesFromSuggestions(QJsonArray()), QStringList());
  // The first entry is of another type; the second gives its rules, one per sub-command.
  EXPECT_EQ(PermissionRuleBuilder::rulesFromSuggestions(array(R"([
      {"type":"setMode","mode":"acceptEdits","destination":"session"},
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"touch a *"},
                                  {"toolName":"Bash","ruleContent":""},
                                  {"toolName":"Bash","ruleContent":"touch b *"}],
       "behavior":"allow","destination":"localSettings"}])")),
            (QStringList{"Bash(touch a *)", "Bash(touch b *)"}));
  // A suggestion whose first rule has an empty or mistyped content is skipped; a missing one
  // means the whole tool.
  EXPECT_EQ(PermissionRuleBuilder::rulesFromSuggestions(array(R"json([
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":""},
                                  {"toolName":"Bash","ruleContent":"ls"}]},
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":7}]},
      {"type":"addRules","rules":[{"ruleContent":"ls"}]},
      {"type":"addRules","rules":[]},
      {"type":"addRules","rules":["Bash(ls)"]}])json")),
            QStringList());
  EXPECT_EQ(PermissionRuleBuilder::rulesFromSuggestions(array(R"json([
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":""}]},
      {"type":"addRules","rules":[{"toolName":"mcp__ambrel__list_sessions"}],"destination":"localSettings"}])json")),
            QStringList{"mcp__ambrel__list_sessions"});
  EXPECT_EQ(PermissionRuleBuilder::rulesFromSuggestions(array(R"([
      3, {"type":"addRules","rules":[{"toolName":"WebFetch","ruleContent":"domain:qt.io"}]}])")),
            QStringList{"WebFetch(domain:qt.io)"});
}

TEST(PermissionRuleBuilderTest, BashCommandBodyKeepsInnerLines) {
  EXPECT_EQ(PermissionRuleBuilder::bashCommandBody("\t# a\n   \n  #b\n  git status\n\n  git diff \n"),
            "git status\n\n  git diff");
  EXPECT_EQ(PermissionRuleBuilder::bashCommandBody(""), "");
  EXPECT_EQ(PermissionRuleBuilder::bashCommandBody("echo '#not a comment'"), "echo '#not a comment'");
}

}  // namespace
