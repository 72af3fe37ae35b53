#include "allow_rules.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "posix_io.h"

namespace AllowRules {

std::vector<std::string> allowRules(const std::string& path) {
  std::vector<std::string> rules;
  const PosixIo::FileContents file = PosixIo::readFile(path);
  if (file.state != PosixIo::FileState::read) return rules;
  const nlohmann::json settings = nlohmann::json::parse(file.bytes, nullptr, false);
  if (!settings.is_object()) return rules;
  const auto permissions = settings.find("permissions");
  if (permissions == settings.end() || !permissions->is_object()) return rules;
  const auto allow = permissions->find("allow");
  if (allow == permissions->end() || !allow->is_array()) return rules;
  for (const auto& rule : *allow)
    if (rule.is_string()) rules.push_back(rule.get<std::string>());
  return rules;
}

bool ruleMatches(std::string_view tool, std::string_view command, std::string_view rule) {
  const size_t open = rule.find('(');
  if (open == std::string_view::npos) return rule == tool;
  // The closing parenthesis must come after the opening one and end the rule.
  if (rule.substr(0, open) != tool || rule.size() < open + 2 || rule.back() != ')') return false;
  const std::string_view pattern = rule.substr(open + 1, rule.size() - open - 2);
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == " *") {
    const std::string_view prefix = pattern.substr(0, pattern.size() - 2);
    return command == prefix ||
           (command.size() > prefix.size() && command.substr(0, prefix.size()) == prefix &&
            command[prefix.size()] == ' ');
  }
  if (!pattern.empty() && pattern.back() == '*') {
    const std::string_view prefix = pattern.substr(0, pattern.size() - 1);
    return command.substr(0, prefix.size()) == prefix;
  }
  return command == pattern;
}

std::optional<std::vector<std::string>> subCommands(std::string_view command) {
  std::vector<std::string> parts;
  std::string current;
  auto endPart = [&]() {
    const size_t first = current.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    parts.push_back(current.substr(first, current.find_last_not_of(" \t") - first + 1));
    current.clear();
    return true;
  };
  char quote = 0;              // the open quote, if any
  bool afterOperator = false;  // an operator ended the last part and nothing followed yet
  for (size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    const char next = i + 1 < command.size() ? command[i + 1] : '\0';
    if (quote == '\'') {
      if (c == '\'') quote = 0;
      current += c;
      continue;
    }
    if (c == '\\' && (next == '\0' || next == '\n')) return std::nullopt;  // a continued line
    if (c == '\\') {
      current += c;
      current += next;
      ++i;
      continue;
    }
    // Substitutions run inside double quotes too.
    if (c == '`' || (c == '$' && next == '(')) return std::nullopt;
    if (quote == '"') {
      if (c == '"') quote = 0;
      current += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      current += c;
      continue;
    }
    if (c == '<' || c == '>') return std::nullopt;
    const bool twoCharacter = (c == '&' || c == '|') && next == c;
    if (c == '&' && !twoCharacter) return std::nullopt;
    if (c == '\n' || c == '\r') {
      endPart();  // a blank line separates nothing
      continue;
    }
    if (c == ';' || c == '|' || c == '&') {
      if (!endPart()) return std::nullopt;
      afterOperator = true;
      if (twoCharacter) ++i;
      continue;
    }
    if (c != ' ' && c != '\t') afterOperator = false;
    current += c;
  }
  // The line may end with a line break, never with an operator.
  if (quote != 0 || (!endPart() && (parts.empty() || afterOperator))) return std::nullopt;
  return parts;
}

namespace {

// The first rule of `rules` that covers the tool and command text.
const std::string* coveringRule(const std::vector<std::string>& rules, const std::string& tool,
                                std::string_view command) {
  for (const std::string& rule : rules)
    if (ruleMatches(tool, command, rule)) return &rule;
  return nullptr;
}

}  // namespace

std::optional<std::string> checkAllow(const std::string& home, const std::string& cwd,
                                      const std::string& tool, const std::string& command) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> rules;
  const std::string files[] = {cwd + "/.claude/settings.local.json", home + "/.claude/settings.json",
                               cwd + "/.claude/settings.json"};
  for (const std::string& file : files)
    for (std::string& rule : allowRules(file))
      if (!rule.empty() && seen.insert(rule).second) rules.push_back(std::move(rule));
  const std::optional<std::vector<std::string>> parts = subCommands(command);
  if (!parts) return std::nullopt;
  const std::string* first = nullptr;
  for (const std::string& part : *parts) {
    const std::string* rule = coveringRule(rules, tool, part);
    if (!rule) return std::nullopt;
    if (!first) first = rule;
  }
  return *first;
}

}  // namespace AllowRules
