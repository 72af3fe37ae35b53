// The tool table the agent sees, and the Tendrel subset chosen from the environment.
#include "ferrule/session_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using nlohmann::json;

const std::vector<std::string> kAllNames = {
    "list_sessions", "session_activity", "session_cost",  "group_context", "user_scratchpad",
    "group_note",    "check_conflicts",  "lease_acquire", "lease_release", "lease_status",
    "session_files", "terminal_read",    "terminal_write"};

std::vector<std::string> names(const json& tools) {
  std::vector<std::string> out;
  for (const json& t : tools) out.push_back(t.at("name"));
  return out;
}

const json& tool(const std::string& name) {
  for (const json& t : SessionTools::sessionTools())
    if (t.at("name") == name) return t;
  throw std::runtime_error("no tool " + name);
}

TEST(SessionToolsTest, ThirteenToolsInTableOrderWithFullSchemas) {
  const json& tools = SessionTools::sessionTools();
  EXPECT_EQ(names(tools), kAllNames);
  for (const json& t : tools) {
    EXPECT_EQ(t.size(), 3u) << t.dump();
    EXPECT_FALSE(t.at("description").get<std::string>().empty());
    const json& schema = t.at("inputSchema");
    EXPECT_EQ(schema.at("type"), "object");
    EXPECT_TRUE(schema.at("properties").is_object());
    ASSERT_TRUE(schema.at("required").is_array());
    for (const json& r : schema.at("required"))
      EXPECT_TRUE(schema.at("properties").contains(r.get<std::string>())) << t.at("name");
    for (const auto& [key, p] : schema.at("properties").items()) {
      EXPECT_FALSE(p.at("description").get<std::string>().empty()) << key;
      EXPECT_TRUE(p.at("type") == "string" || p.at("type") == "integer" ||
                  p.at("type") == "number" || p.at("type") == "boolean");
    }
  }
}

TEST(SessionToolsTest, PropertiesTypesAndRequiredNamesAreThoseTheAppReads) {
  EXPECT_EQ(tool("list_sessions").at("inputSchema"),
            json::parse(R"({"type":"object","properties":{},"required":[]})"));
  for (const char* optionalOnly :
       {"group_context", "user_scratchpad", "check_conflicts", "lease_status", "terminal_read"})
    EXPECT_EQ(tool(optionalOnly).at("inputSchema").at("required"), json::array()) << optionalOnly;
  EXPECT_EQ(tool("lease_acquire").at("inputSchema").at("required"), json({"resource", "reason"}));
  EXPECT_EQ(tool("terminal_write").at("inputSchema").at("required"), json({"terminal", "text"}));
  EXPECT_EQ(tool("group_note").at("inputSchema").at("required"), json({"text"}));

  const auto type = [](const char* t, const char* p) {
    return tool(t).at("inputSchema").at("properties").at(p).at("type").get<std::string>();
  };
  EXPECT_EQ(type("lease_acquire", "ttl_s"), "number");
  EXPECT_EQ(type("group_context", "offset"), "integer");
  EXPECT_EQ(type("user_scratchpad", "limit"), "integer");
  EXPECT_EQ(type("terminal_read", "lines"), "integer");
  EXPECT_EQ(type("user_scratchpad", "outline"), "boolean");
  EXPECT_EQ(tool("user_scratchpad").at("inputSchema").at("properties").size(), 6u);

  EXPECT_EQ(tool("group_context").at("inputSchema").at("properties").at("doc").at("enum"),
            json({"contract", "decisions", "questions", "board"}));
  EXPECT_EQ(tool("group_note").at("inputSchema").at("properties").at("doc").at("enum"),
            json({"decisions", "contract", "questions", "board"}));
}

TEST(SessionToolsTest, DescriptionsKeepTheirExactText) {
  EXPECT_EQ(tool("session_files").at("description"),
            "Files another session has been editing, most-edited first. Use it to detect that two "
            "sessions are touching the same file before you make a conflicting change.");
  const std::string read = tool("terminal_read").at("description");
  EXPECT_NE(read.find("the drawer (⌘J) of the card"), std::string::npos);
  EXPECT_NE(read.find("it is always the same -- they"), std::string::npos);
  EXPECT_NE(tool("user_scratchpad")
                .at("description")
                .get<std::string>()
                .find("something they \"wrote down\". Call"),
            std::string::npos);
  EXPECT_EQ(
      tool("lease_acquire").at("inputSchema").at("properties").at("resource").at("description"),
      "Absolute path, or a name like `tests` / `build`.");
}

TEST(SessionToolsTest, TendrelSubsetOnlyForExactlyOne) {
  for (const char* value : {"", "0", "true", "01", " 1", "1 "}) {
    setenv("ZB_TENDREL_TOOLS", value, 1);
    EXPECT_EQ(names(SessionTools::exposedSessionTools()), kAllNames) << '"' << value << '"';
  }
  unsetenv("ZB_TENDREL_TOOLS");
  EXPECT_EQ(names(SessionTools::exposedSessionTools()), kAllNames);

  setenv("ZB_TENDREL_TOOLS", "1", 1);
  EXPECT_EQ(names(SessionTools::exposedSessionTools()),
            (std::vector<std::string>{"list_sessions", "session_activity", "session_cost",
                                      "session_files"}));
  EXPECT_EQ(SessionTools::exposedSessionTools()[3], tool("session_files"));
  unsetenv("ZB_TENDREL_TOOLS");
}

}  // namespace
