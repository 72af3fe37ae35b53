// The session-query client against a real Unix-socket server: the request each tool call
// sends, the reply as the tool's text, and every way the exchange can fail.
#include "ferrule/session_query_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>

#include "session_query_test_server.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using Behaviour = SessionQueryTestServer::Behaviour;

TEST(SessionQueryClientTest, SocketPathFollowsHome) {
  EXPECT_EQ(SessionQueryClient::sessionQuerySocket(),
            testenv::home().toStdString() + "/.ambrel/sessions.sock");
}

TEST(SessionQueryClientTest, ListSessionsReturnsTheAppsAnswerTrimmed) {
  SessionQueryTestServer server;
  const SessionQueryClient client;
  const std::string text = client.callSessionTool("list_sessions", json::object());
  EXPECT_EQ(text, SessionQueryTestServer::answer(R"({"op":"list"})").substr(0, text.size()));
  EXPECT_EQ(text.back(), '}') << "the closing line feed is removed";
  EXPECT_EQ(json::parse(text)["sessions"][0]["project"], "café");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], json({{"op", "list"}, {"caller_pid", ::getppid()}}))
      << "caller_pid is the parent of the calling process, the agent";
}

TEST(SessionQueryClientTest, EveryToolSendsItsOperation) {
  SessionQueryTestServer server;
  const SessionQueryClient client;
  const std::vector<std::pair<std::string, std::string>> tools = {
      {"list_sessions", "list"},          {"session_activity", "activity"},
      {"session_cost", "cost"},           {"session_files", "files"},
      {"check_conflicts", "conflicts"},   {"group_context", "group_context"},
      {"group_note", "group_note"},       {"user_scratchpad", "user_scratchpad"},
      {"terminal_read", "terminal_read"}, {"terminal_write", "terminal_write"},
      {"lease_acquire", "lease_acquire"}, {"lease_release", "lease_release"},
      {"lease_status", "lease_status"}};
  for (const auto& [toolName, op] : tools) client.callSessionTool(toolName, {{"name", "alpha"}});
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), tools.size());
  for (size_t i = 0; i < tools.size(); ++i) EXPECT_EQ(requests[i]["op"], tools[i].second);
}

TEST(SessionQueryClientTest, ArgumentsAreCopiedOnlyWithTheirOwnType) {
  struct Case {
    json args;
    json expected;  // the request without op and caller_pid
  };
  const std::vector<Case> cases = {
      {{{"lines", 50}, {"terminal", "dev"}}, {{"lines", 50}, {"terminal", "dev"}}},
      {{{"lines", "50"}}, json::object()},
      {{{"lines", 50.0}}, {{"lines", 50}}},
      {{{"offset", 2.5}, {"limit", true}}, json::object()},
      {{{"ttl_s", 90.5}, {"resource", "tests"}, {"reason", "run"}},
       {{"ttl_s", 90.5}, {"resource", "tests"}, {"reason", "run"}}},
      {{{"ttl_s", "90"}}, json::object()},
      {{{"outline", true}, {"session", "alpha"}, {"foo", 1}},
       {{"outline", true}, {"session", "alpha"}}},
      {{{"outline", 1}}, json::object()},
      {{{"name", 5}, {"text", nullptr}, {"doc", json::array()}}, json::object()},
      {{{"op", "cost"}, {"caller_pid", 1}}, json::object()},
      {{{"find", "x"}, {"section", "A > B"}, {"doc", "board"}, {"text", "t"}, {"name", "n"}},
       {{"find", "x"}, {"section", "A > B"}, {"doc", "board"}, {"text", "t"}, {"name", "n"}}},
  };
  for (const Case& c : cases) {
    json expected = c.expected;
    expected["op"] = "terminal_read";
    expected["caller_pid"] = 4242;
    EXPECT_EQ(SessionQueryClient::requestFor("terminal_read", c.args, 4242), expected)
        << c.args.dump();
  }
}

TEST(SessionQueryClientTest, UnknownToolAnswersAtOnceWithoutConnecting) {
  SessionQueryTestServer server;
  const SessionQueryClient client;
  EXPECT_EQ(client.callSessionTool("foo", json::object()), R"({"error":"unknown tool: foo"})");
  EXPECT_EQ(client.callSessionTool("a\"b", json::object()), R"({"error":"unknown tool: a"b"})");
  EXPECT_EQ(client.callSessionTool("List_sessions", json::object()),
            R"({"error":"unknown tool: List_sessions"})");
  EXPECT_EQ(server.connections(), 0);
}

TEST(SessionQueryClientTest, NoAppGivesTheNotRunningText) {
  const SessionQueryClient client;
  EXPECT_EQ(client.callSessionTool("list_sessions", json::object()),
            SessionQueryClient::kNotRunningText);

  // A stale socket file that nobody listens on.
  const std::string path = SessionQueryTestServer::defaultSocketPath();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const auto start = Clock::now();
  EXPECT_EQ(client.callSessionTool("session_cost", {{"name", "alpha"}}),
            SessionQueryClient::kNotRunningText);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(SessionQueryClientTest, APathTooLongForASocketAddressIsNeverCutShort) {
  // The first 107 bytes of this path are the path of a listening server: cutting would reach it.
  const std::string base = testenv::home().toStdString() + "/";
  const std::string name(107 - base.size(), 's');
  SessionQueryTestServer server(base + name);
  const SessionQueryClient client(base + name + "-other");
  EXPECT_EQ(client.callSessionTool("list_sessions", json::object()),
            SessionQueryClient::kNotRunningText);
  EXPECT_EQ(server.connections(), 0);
  // At the longest length that fits, the call goes through.
  EXPECT_NE(SessionQueryClient(base + name).callSessionTool("list_sessions", json::object()),
            SessionQueryClient::kNotRunningText);
}

TEST(SessionQueryClientTest, AppErrorsComeBackAsTheirText) {
  SessionQueryTestServer server;
  const SessionQueryClient client;
  EXPECT_EQ(client.callSessionTool("session_activity", {{"name", "nobody"}}),
            R"({"error":"no session found named: nobody"})");
  EXPECT_EQ(client.callSessionTool("session_cost", json::object()),
            R"({"error":"missing `name`"})");
}

TEST(SessionQueryClientTest, ReplyPiecesAreJoinedAndReadToTheirEnd) {
  struct Case {
    std::vector<std::string> pieces;
    std::string text;
  };
  const std::string big(40000, 'z');
  const std::vector<Case> cases = {
      {{"{\"a\":", "\"b\"}", "\n"}, R"({"a":"b"})"},
      {{"  \t{\"no\":\"lf\"}"}, R"({"no":"lf"})"},  // read to end of file
      {{"{\"big\":\"" + big, "\"}\r\n"}, "{\"big\":\"" + big + "\"}"},
      {{"  \n"}, ""},                             // white space only: empty text
      {{}, SessionQueryClient::kEmptyReplyText},  // closed without a byte
      {{"{\"x\":\"\xFF\"}\n"}, SessionQueryClient::kEmptyReplyText},  // not UTF-8
  };
  SessionQueryTestServer server(SessionQueryTestServer::defaultSocketPath(), Behaviour::Scripted);
  const SessionQueryClient client;
  for (const Case& c : cases) {
    server.setScript(c.pieces);
    EXPECT_EQ(client.callSessionTool("lease_status", json::object()), c.text);
  }
}

TEST(SessionQueryClientTest, AnAppThatClosesUnreadDoesNotEndTheProcess) {
  SessionQueryTestServer server(SessionQueryTestServer::defaultSocketPath(),
                                Behaviour::CloseAtOnce);
  const SessionQueryClient client;
  // Large enough that the write meets the closed peer; SIGPIPE would end this test process.
  const std::string text(4 * 1024 * 1024, 't');
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(client.callSessionTool("group_note", {{"text", text}}),
              SessionQueryClient::kEmptyReplyText);
}

TEST(SessionQueryClientTest, AnAppThatNeverAnswersGivesTheTimeoutText) {
  SessionQueryTestServer server(SessionQueryTestServer::defaultSocketPath(), Behaviour::Silent);
  const SessionQueryClient client(SessionQueryClient::sessionQuerySocket(),
                                  std::chrono::milliseconds(300));
  const auto start = Clock::now();
  EXPECT_EQ(client.callSessionTool("list_sessions", json::object()),
            SessionQueryClient::kTimedOutText);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::seconds(10));
  // The server is busy with the silent connection: the next connect waits in the backlog and the
  // call times out the same way rather than hanging.
  EXPECT_EQ(client.callSessionTool("list_sessions", json::object()),
            SessionQueryClient::kTimedOutText);
}

}  // namespace
