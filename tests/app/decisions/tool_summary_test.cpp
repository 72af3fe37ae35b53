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
  std::optional<const char*> rule;
};

TEST(PermissionRuleBuilderTest, HeuristicRuleTable) {
  const RuleCase cases[] = {
      {"Bash", R"({"command":"# build it\n\nmake -j4 all"})", "Bash(make -j4 all)"},
      {"Bash", R"({"command":"  # only\n# comments\n"})", "Bash"},
      {"Bash", R"({"command":"cd /x\n\nmake\n"})", "Bash(cd /x\n\nmake)"},
      {"Bash", R"({"description":"no command"})", "Bash"},
      {"Bash", nullptr, "Bash"},
      {"Edit", R"({"file_path":"/a/b/c/deep.h"})", "Edit(//a/b/c/deep.h)"},
      {"Write", R"({"file_path":"/a/new.txt"})", "Edit(//a/new.txt)"},
      {"MultiEdit", R"({"file_path":"src/relative.h"})", "Edit(src/relative.h)"},
      {"Write", R"({"file_path":" /spaced "})", "Edit( /spaced )"},
      {"MultiEdit", R"({"file_path":""})", "MultiEdit"},
      {"Read", R"({"file_path":"/x"})", "Read"},
      {"mcp__x__y", R"({"title":"t"})", "mcp__x__y"},
      {"", R"({"command":"ls"})", std::nullopt},
  };
  for (const RuleCase& c : cases) {
    const std::optional<QJsonObject> input =
        c.input ? std::optional<QJsonObject>(object(c.input)) : std::nullopt;
    const auto rule = PermissionRuleBuilder::heuristicRule(QString::fromUtf8(c.tool), input);
    if (c.rule)
      EXPECT_EQ(rule, QString::fromUtf8(*c.rule)) << c.tool;
    else
      EXPECT_EQ(rule, std::nullopt) << c.tool;
  }
}

TEST(PermissionRuleBuilderTest, RuleFromSuggestions) {
  EXPECT_EQ(PermissionRuleBuilder::ruleFromSuggestions(std::nullopt), std::nullopt);
  EXPECT_EQ(PermissionRuleBuilder::ruleFromSuggestions(QJsonArray()), std::nullopt);
  // The first entry is of another type; the second gives the rule.
  EXPECT_EQ(PermissionRuleBuilder::ruleFromSuggestions(array(R"([
      {"type":"setMode","mode":"acceptEdits","destination":"session"},
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm test"}],
       "behavior":"allow","destination":"localSettings"}])")),
            QStringLiteral("Bash(npm test)"));
  // Only the first rule of a suggestion counts; an empty or mistyped content skips to the next
  // suggestion, a missing one means the whole tool.
  EXPECT_EQ(PermissionRuleBuilder::ruleFromSuggestions(array(R"json([
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":""},
                                  {"toolName":"Bash","ruleContent":"ls"}]},
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":7}]},
      {"type":"addRules","rules":[{"ruleContent":"ls"}]},
      {"type":"addRules","rules":[]},
      {"type":"addRules","rules":["Bash(ls)"]}])json")),
            std::nullopt);
  EXPECT_EQ(PermissionRuleBuilder::ruleFromSuggestions(array(R"json([
      {"type":"addRules","rules":[{"toolName":"Bash","ruleContent":""}]},
      {"type":"addRules","rules":[{"toolName":"mcp__ambrel__list_sessions"}],"destination":"localSettings"}])json")),
            QStringLiteral("mcp__ambrel__list_sessions"));
  EXPECT_EQ(PermissionRuleBuilder::ruleFromSuggestions(array(R"([
      3, {"type":"addRules","rules":[{"toolName":"WebFetch","ruleContent":"domain:qt.io"}]}])")),
            QStringLiteral("WebFetch(domain:qt.io)"));
}

TEST(PermissionRuleBuilderTest, BashCommandBodyKeepsInnerLines) {
  EXPECT_EQ(PermissionRuleBuilder::bashCommandBody("\t# a\n   \n  #b\n  git status\n\n  git diff \n"),
            "git status\n\n  git diff");
  EXPECT_EQ(PermissionRuleBuilder::bashCommandBody(""), "");
  EXPECT_EQ(PermissionRuleBuilder::bashCommandBody("echo '#not a comment'"), "echo '#not a comment'");
}

}  // namespace
