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

bool isPlainCommand(std::string_view command) {
  if (command.find_first_of(";&|`><\n\r") != std::string_view::npos) return false;
  return command.find("$(") == std::string_view::npos;
}

std::optional<std::string> checkAllow(const std::string& home, const std::string& cwd,
                                      const std::string& tool, const std::string& command) {
  std::unordered_set<std::string> tried;
  const std::string files[] = {cwd + "/.claude/settings.local.json", home + "/.claude/settings.json",
                               cwd + "/.claude/settings.json"};
  for (const std::string& file : files) {
    for (std::string& rule : allowRules(file)) {
      if (rule.empty() || !tried.insert(rule).second) continue;
      if (ruleMatches(tool, command, rule)) return rule;
    }
  }
  return std::nullopt;
}

}  // namespace AllowRules
