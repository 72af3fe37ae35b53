// The real ferrule's loopback push endpoint over raw sockets: every route and check with its exact
// answer, console line and push, the bounds on what one connection may hold, and pushes meeting
// MCP replies on standard output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <semaphore>
#include <set>
#include <sstream>
#include <thread>

#include "ferrule_process.h"
#include "raw_http_client.h"
#include "test_home.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kToken = "s3cret-token";

std::string pushNotification(const std::string& content) {
  return json({{"jsonrpc", "2.0"},
               {"method", "notifications/claude/channel"},
               {"params", {{"content", content}, {"meta", {{"kind", "wakeword"}}}}}})
      .dump();
}

std::string exactAnswer(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

struct Server {
  std::string home = TestHome::fresh();
  FerruleProcess process{FerruleProcess::channelEnvironment(
      home, kToken, {{"ZB_INSTANCE", "push-test"}, {"ZB_LAUNCH_CWD", "/w/proj"}})};
  uint16_t port = process.waitForChannelPort();
  std::string startLines = process.standardError();
};

// One request: its header lines after the request line, then the body.
std::string request(const std::string& line, const std::vector<std::string>& headers,
                    const std::string& body = {}) {
  std::string text = line + "\r\n";
  for (const std::string& header : headers) text += header + "\r\n";
  return text + "\r\n" + body;
}

std::string lengthOf(const std::string& body) { return "Content-Length: " + std::to_string(body.size()); }

const std::string kInfo = "(the info object)";

struct Case {
  std::string name;
  std::vector<std::string> pieces;
  bool halfClose;
  std::string status;
  std::string body;         // kInfo: checked as the info object
  std::string consoleLine;  // empty: none
  std::optional<std::string> push;
};

std::vector<Case> matrix(uint16_t port) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port);
  const std::string token = "X-ZB-Token: " + kToken;
  const auto post = [&](const std::string& path, std::vector<std::string> headers,
                        const std::string& body) {
    headers.push_back(lengthOf(body));
    return request("POST " + path + " HTTP/1.1", headers, body);
  };
  const std::string ok = R"({"ok":true})";
  const std::string originBody = R"({"ok":false,"error":"origin not allowed"})";
  const std::string hostBody = R"({"ok":false,"error":"bad host"})";
  const std::string notFound = R"({"ok":false,"error":"not found"})";
  const std::string badToken = R"({"ok":false,"error":"bad token"})";
  const std::string emptyBody = R"({"ok":false,"error":"empty body"})";
  const std::string pushLine = "← POST /push HTTP/1.1";
  const auto pushed = [](const std::string& text) { return "→ channel push: \"" + text + "\""; };
  const auto refusedHost = [&](const std::string& value) {
    return pushLine + " — REJEITADO (Host inesperado: " + value + ")";
  };
  const std::string wrongToken = pushLine + " — REJEITADO (token inválido)";
  std::string bytewise = post("/push", {host, token}, "bytewise");
  std::vector<std::string> oneByteEach;
  for (const char c : bytewise) oneByteEach.emplace_back(1, c);

  return {
      {"push", {post("/push", {host, token}, " hello \n")}, false, "200 OK", ok, pushed("hello"), "hello"},
      {"push to the root", {post("/", {host, token}, "root")}, false, "200 OK", ok, pushed("root"), "root"},
      {"push to any path", {post("/x/y", {host, token}, "any")}, false, "200 OK", ok, pushed("any"), "any"},
      {"info", {request("GET /info HTTP/1.1", {host})}, false, "200 OK", kInfo, "", {}},
      {"info with a query", {request("GET /info?x=1 HTTP/1.1", {})}, false, "200 OK", kInfo, "", {}},
      {"info, longer path", {request("GET /information HTTP/1.1", {})}, false, "200 OK", kInfo, "", {}},
      {"GET of /push", {request("GET /push HTTP/1.1", {host, token})}, false, "404 Not Found", notFound, "", {}},
      {"PUT", {request("PUT /push HTTP/1.1", {host, token, "Content-Length: 2"}, "hi")}, false, "404 Not Found", notFound, "", {}},
      {"lower-case get", {request("get /info HTTP/1.1", {host})}, false, "404 Not Found", notFound, "", {}},
      {"lower-case post", {request("post /push HTTP/1.1", {host, token, "Content-Length: 1"}, "x")}, false, "404 Not Found", notFound, "", {}},
      {"Origin on info", {request("GET /info HTTP/1.1", {host, "Origin: null"})}, false, "403 Forbidden", originBody,
       "← GET /info HTTP/1.1 — REJEITADO (Origin: null — pedido de browser)", {}},
      {"Origin with the right token", {post("/push", {host, token, "Origin: http://evil"}, "x")}, false, "403 Forbidden",
       originBody, pushLine + " — REJEITADO (Origin: http://evil — pedido de browser)", {}},
      {"Origin wins over a bad host", {post("/push", {"Host: evil", "Origin: o", token}, "x")}, false, "403 Forbidden",
       originBody, pushLine + " — REJEITADO (Origin: o — pedido de browser)", {}},
      {"Origin line ending at its colon", {post("/push", {host, "Origin:", token}, "colon")}, false, "200 OK", ok,
       pushed("colon"), "colon"},
      {"Origin of a blank", {post("/push", {host, "Origin: ", token}, "x")}, false, "403 Forbidden", originBody,
       pushLine + " — REJEITADO (Origin:  — pedido de browser)", {}},
      {"Host localhost with the port", {post("/push", {"Host: localhost:" + std::to_string(port), token}, "lh")}, false,
       "200 OK", ok, pushed("lh"), "lh"},
      {"no Host", {post("/push", {token}, "nohost")}, false, "200 OK", ok, pushed("nohost"), "nohost"},
      {"Host localhost", {post("/push", {"Host: localhost", token}, "x")}, false, "403 Forbidden", hostBody,
       refusedHost("localhost"), {}},
      {"Host in capitals", {post("/push", {"Host: LOCALHOST:" + std::to_string(port), token}, "x")}, false,
       "403 Forbidden", hostBody, refusedHost("LOCALHOST:" + std::to_string(port)), {}},
      {"Host IPv6 loopback", {post("/push", {"Host: [::1]:" + std::to_string(port), token}, "x")}, false,
       "403 Forbidden", hostBody, refusedHost("[::1]:" + std::to_string(port)), {}},
      {"Host of another port", {post("/push", {"Host: 127.0.0.1:" + std::to_string(port + 1), token}, "x")}, false,
       "403 Forbidden", hostBody, refusedHost("127.0.0.1:" + std::to_string(port + 1)), {}},
      {"Host with a leading zero", {post("/push", {"Host: 127.0.0.1:0" + std::to_string(port), token}, "x")}, false,
       "403 Forbidden", hostBody, refusedHost("127.0.0.1:0" + std::to_string(port)), {}},
      {"header names in any case", {request("POST /push HTTP/1.1", {"HOST: 127.0.0.1:" + std::to_string(port),
                                                                     "x-Zb-ToKeN: " + kToken, "CONTENT-LENGTH: 4"}, "CaSe")},
       false, "200 OK", ok, pushed("CaSe"), "CaSe"},
      {"token of another length", {post("/push", {host, "X-ZB-Token: " + kToken + "x"}, "x")}, false, "401 Unauthorized",
       badToken, wrongToken, {}},
      {"token one character off", {post("/push", {host, "X-ZB-Token: s3cret-tokem"}, "x")}, false, "401 Unauthorized",
       badToken, wrongToken, {}},
      {"token missing", {post("/push", {host}, "x")}, false, "401 Unauthorized", badToken, wrongToken, {}},
      {"token line ending at its colon", {post("/push", {host, "X-ZB-Token:"}, "x")}, false, "401 Unauthorized",
       badToken, wrongToken, {}},
      {"blank body", {post("/push", {host, token}, " \r\n\t \n")}, false, "400 Bad Request", emptyBody, "", {}},
      {"blank body, wrong token", {post("/push", {host, "X-ZB-Token: no"}, "")}, false, "401 Unauthorized", badToken,
       wrongToken, {}},
      {"Content-Length 5, 11 bytes", {request("POST /push HTTP/1.1", {host, token, "Content-Length: 5"}, "hello world")},
       false, "200 OK", ok, pushed("hello"), "hello"},
      {"Content-Length 20, 5 bytes, half-close", {request("POST /push HTTP/1.1", {host, token, "Content-Length: 20"}, "abcde")},
       true, "200 OK", ok, pushed("abcde"), "abcde"},
      {"Content-Length not a number", {request("POST /push HTTP/1.1", {host, token, "Content-Length: 12a"}, "now")},
       false, "200 OK", ok, pushed("now"), "now"},
      {"Content-Length negative", {request("POST /push HTTP/1.1", {host, token, "Content-Length: -3"}, "neg")},
       false, "200 OK", ok, pushed("neg"), "neg"},
      {"headers one byte per write", oneByteEach, false, "200 OK", ok, pushed("bytewise"), "bytewise"},
      {"two requests on one connection", {post("/push", {host, token}, "first") + post("/push", {host, token}, "second")},
       false, "200 OK", ok, pushed("first"), "first"},
      {"ended inside the header block", {"POST /push HTTP/1.1\r\nHost: 127"}, true, "404 Not Found", notFound, "", {}},
      {"header block not UTF-8", {post("/push", {host, token, "X-Name: \xff"}, "x")}, false, "404 Not Found", notFound,
       "", {}},
      {"body not UTF-8", {post("/push", {host, token}, "caf\xe9")}, false, "400 Bad Request", emptyBody, "", {}},
      {"quotes and line feeds", {post("/push", {host, token}, "say \"oi\"\nà noite 🌙")}, false, "200 OK", ok,
       pushed("say \"oi\"\nà noite 🌙"), "say \"oi\"\nà noite 🌙"},
  };
}

TEST(PushEndpointTest, EveryRouteAndCheckAnswersExactly) {
  Server server;
  ASSERT_NE(server.port, 0) << server.process.standardError();
  std::string expectedConsole = server.startLines;
  std::vector<std::string> expectedPushes;
  for (const Case& c : matrix(server.port)) {
    RawHttpClient client(server.port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(c.pieces, c.pieces.size() > 1 ? 1 : 0)) << c.name;
    if (c.halfClose) client.halfClose();
    const RawHttpResponse response = client.read();
    EXPECT_TRUE(response.closed) << c.name;
    EXPECT_EQ(response.statusLine, c.status) << c.name;
    if (c.body == kInfo) {
      const json info = json::parse(response.body, nullptr, false);
      EXPECT_EQ(info, json({{"name", "proj"}, {"pid", server.process.pid()}, {"instance", "push-test"},
                            {"port", server.port}, {"version", "0.2.0"}}))
          << c.name;
      EXPECT_EQ(response.body.find(' '), std::string::npos) << "written compactly";
      EXPECT_EQ(response.raw, exactAnswer(c.status, response.body)) << c.name;
    } else {
      EXPECT_EQ(response.raw, exactAnswer(c.status, c.body)) << c.name;
    }
    if (!c.consoleLine.empty()) expectedConsole += c.consoleLine + "\n";
    if (c.push) expectedPushes.push_back(pushNotification(*c.push));
  }
  for (const std::string& line : expectedPushes) {
    const json message = server.process.nextMessage();
    EXPECT_EQ(message.dump(), line);
  }
  server.process.closeInput();
  EXPECT_EQ(server.process.waitForExit(), 0);
  EXPECT_EQ(server.process.remainingOutput(), "") << "nothing but the pushes";
  EXPECT_EQ(server.process.standardError(),
            expectedConsole + "stdin fechado — encerrando (canal morre com a sessão)\n");
}

TEST(PushEndpointTest, OneConnectionMayHoldOnlySoMuch) {
  Server server;
  ASSERT_NE(server.port, 0);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port);
  const std::string token = "X-ZB-Token: " + kToken;
  const auto withHeaderBlockOf = [&](size_t bytes) {
    const std::string start = "POST /push HTTP/1.1\r\n" + host + "\r\n" + token + "\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    return start + std::string(bytes - start.size() - end.size(), 'p') + end + "fits";
  };
  const RawHttpResponse fits = RawHttpClient::exchange(server.port, withHeaderBlockOf(16384), true);
  EXPECT_EQ(fits.statusLine, "200 OK");
  const RawHttpResponse tooLarge = RawHttpClient::exchange(server.port, withHeaderBlockOf(16385), true);
  EXPECT_EQ(tooLarge.raw, exactAnswer("431 Request Header Fields Too Large",
                                      R"({"ok":false,"error":"headers too large"})"));

  // Refused as soon as the header block is in: the body is never sent.
  RawHttpClient announced(server.port);
  announced.send(request("POST /push HTTP/1.1", {host, token, "Content-Length: 1048577"}));
  const RawHttpResponse bodyTooLarge = announced.read();
  EXPECT_EQ(bodyTooLarge.raw,
            exactAnswer("413 Payload Too Large", R"({"ok":false,"error":"body too large"})"));

  // The answer follows the push, which waits for standard output to be read: read it meanwhile.
  EXPECT_EQ(server.process.nextMessage()["params"]["content"], "fits");
  const std::string mebibyte(1048576, 'm');
  auto largest = std::async(std::launch::async, [&] {
    return RawHttpClient::exchange(
        server.port, request("POST /push HTTP/1.1", {host, token, lengthOf(mebibyte)}, mebibyte));
  });
  EXPECT_EQ(server.process.nextMessage()["params"]["content"].get<std::string>().size(), mebibyte.size());
  // Its console line is as long: keep reading standard error until the answer is in, in steps
  // long enough that the pipe is drained as it fills (steps of a few milliseconds let a loaded
  // machine move the line a page at a time, past the client's deadline).
  while (largest.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    server.process.waitForError("(nothing)", 200);
  EXPECT_EQ(largest.get().statusLine, "200 OK");
}

// How many sockets the process holds open, from /proc/<pid>/fd.
int openSockets(qint64 pid) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string().starts_with("socket:")) ++count;
  }
  return count;
}

TEST(PushEndpointTest, IdleConnectionsAreBoundedInNumberAndTime) {
  Server server;
  ASSERT_NE(server.port, 0);
  const Clock::time_point opened = Clock::now();
  std::vector<std::unique_ptr<RawHttpClient>> idle;
  for (int i = 0; i < 32; ++i) {
    idle.push_back(std::make_unique<RawHttpClient>(server.port));
    ASSERT_TRUE(idle.back()->connected());
  }
  // The server accepts in the order of connecting: however late it takes the 32, this one is the
  // one past the bound.
  RawHttpClient extra(server.port);
  const RawHttpResponse refused = extra.read(3000);
  EXPECT_TRUE(refused.closed) << "a 33rd connection is closed";
  EXPECT_FALSE(refused.answered);

  const int held = openSockets(server.process.pid());
  idle.resize(1);  // 31 close; the server answers what they sent (nothing) and lets them go
  // It gives a connection's place back before closing it: once their sockets are gone, so are they.
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(30);
  while (openSockets(server.process.pid()) > held - 31 && Clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_LE(openSockets(server.process.pid()), held - 31) << "the 31 closed connections are still held";
  const std::string body = "meanwhile";
  const RawHttpResponse pushed = RawHttpClient::exchange(
      server.port, request("POST /push HTTP/1.1", {"X-ZB-Token: " + kToken, lengthOf(body)}, body));
  EXPECT_EQ(pushed.statusLine, "200 OK") << "served while an idle connection waits";
  EXPECT_EQ(server.process.nextMessage()["params"]["content"], body);

  const RawHttpResponse timedOut = idle.front()->read(15000);
  const double seconds = std::chrono::duration<double>(Clock::now() - opened).count();
  EXPECT_TRUE(timedOut.closed);
  EXPECT_FALSE(timedOut.answered) << "closed unanswered";
  EXPECT_GE(seconds, 9.5);
  EXPECT_LE(seconds, 13.0);
}

// Another local account's hog: `count` connections to the port held as long as the server keeps
// them, those the server closed opened again every 20 ms, for `seconds`. It prints "up" once
// all are opened, then "<connections opened> <closed after more than 1 s> <open for over 1 s>".
// A connection counts as closed late only when a look more than 1 s after it opened still found it
// open: on a busy machine the hog itself may look late, at connections closed long before.
const char* const kForeignHog = R"(
import socket, sys, time, select
port, count, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
opened_at = {}
seen_open_late = set()
opened = slow = 0
def connect():
    global opened
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=2)
    except OSError:
        return
    opened += 1
    opened_at[s] = time.monotonic()
def reap(wait):
    global slow
    looked = time.monotonic()
    ready, _, _ = select.select(list(opened_at), [], [], wait)
    seen = time.monotonic()
    for s in ready:
        try:
            s.recv(64)
        except OSError:
            pass
        opened_at.pop(s)
        if s in seen_open_late:
            slow += 1
            seen_open_late.discard(s)
        s.close()
    for s, t in opened_at.items():
        if looked - t > 1.0:
            seen_open_late.add(s)
    return seen
for _ in range(count):
    connect()
print("up", flush=True)
end = time.monotonic() + seconds
while time.monotonic() < end:
    reap(0.05)
    time.sleep(0.02)
    while len(opened_at) < count and time.monotonic() < end:
        connect()
seen = reap(0.5)
print(opened, slow, sum(1 for t in opened_at.values() if seen - t > 1.0), flush=True)
)";

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PushEndpointTest, AnotherAccountsConnectionsNeverKeepTheOwnersPushesOut) {
  Server server;
  ASSERT_NE(server.port, 0);
  const std::string report = server.home + "/hog-report";
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '" +
                              std::string(kForeignHog) + "' " + std::to_string(server.port) +
                              " 200 8 > " + report + " 2>&1";
  std::jthread hog([&] { std::system(command.c_str()); });
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(30);
  while (fileText(report).find("up") == std::string::npos && Clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(fileText(report).find("up"), std::string::npos) << fileText(report);

  // The owner pushes every 0.2 s while the hog holds its 200 connections.
  for (int i = 0; i < 20; ++i) {
    const std::string body = "owner push " + std::to_string(i);
    const RawHttpResponse pushed = RawHttpClient::exchange(
        server.port, request("POST /push HTTP/1.1", {"X-ZB-Token: " + kToken, lengthOf(body)}, body));
    EXPECT_EQ(pushed.statusLine, "200 OK") << "push " << i;
    if (pushed.statusLine == "200 OK") {
      EXPECT_EQ(server.process.nextMessage()["params"]["content"], body);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  hog.join();

  std::istringstream counts(fileText(report).substr(fileText(report).find("up") + 2));
  int opened = -1, slow = -1, held = -1;
  counts >> opened >> slow >> held;
  EXPECT_GE(opened, 200) << fileText(report);
  EXPECT_EQ(slow, 0) << "every foreign connection is closed at once";
  EXPECT_EQ(held, 0) << "no foreign connection is still open";
}

TEST(PushEndpointTest, ParallelPushesAndRepliesStayWholeLines) {
  Server server;
  ASSERT_NE(server.port, 0);
  constexpr int kCount = 50;
  // Half the endpoint's bound of 32 connections at once: a loaded machine keeps connections open
  // longer, and one past the bound would be closed unanswered.
  std::counting_semaphore<> atOnce(16);
  std::vector<std::thread> pushers;
  std::vector<std::string> statuses(kCount);
  for (int i = 0; i < kCount; ++i)
    pushers.emplace_back([&, i] {
      const std::string body = "push number " + std::to_string(i) + " " + std::string(200, 'p');
      atOnce.acquire();
      statuses[i] = RawHttpClient::exchange(
                        server.port, request("POST /push HTTP/1.1", {"X-ZB-Token: " + kToken, lengthOf(body)}, body))
                        .statusLine;
      atOnce.release();
    });
  for (int i = 0; i < kCount; ++i)
    server.process.send(json({{"jsonrpc", "2.0"}, {"id", i}, {"method", "ping"}}).dump());

  std::set<std::string> pushes;
  int nextPing = 0;
  for (int line = 0; line < 2 * kCount; ++line) {
    const json message = server.process.nextMessage();
    EXPECT_TRUE(message.is_object()) << "line " << line << " is not whole JSON";
    if (!message.is_object()) break;
    if (message.contains("id")) {
      EXPECT_EQ(message, json({{"jsonrpc", "2.0"}, {"id", nextPing++}, {"result", json::object()}}));
    } else {
      pushes.insert(message.dump());
    }
  }
  for (std::thread& pusher : pushers) pusher.join();
  EXPECT_EQ(nextPing, kCount);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(statuses[i], "200 OK") << i;
    EXPECT_EQ(pushes.count(pushNotification("push number " + std::to_string(i) + " " + std::string(200, 'p'))), 1u)
        << i;
  }
}

}  // namespace
