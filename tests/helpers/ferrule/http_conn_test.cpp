// What the push endpoint's connection decides from the bytes alone, where the real server cannot
// be brought: a server without a token, and reads that split the header block's end.
#include "ferrule/http_conn.h"

#include <gtest/gtest.h>

#include "ferrule/process_values.h"

namespace {

HTTPConn::Answer answerTo(const std::vector<std::string>& reads, const ProcessValues& values) {
  HTTPConn conn;
  bool complete = false;
  for (const std::string& data : reads) complete = conn.receive(data, false);
  if (!complete) conn.receive({}, true);
  const std::optional<HTTPConn::Answer> answer = conn.complete(values);
  EXPECT_TRUE(answer);
  EXPECT_FALSE(conn.complete(values)) << "one answer per connection";
  return answer.value_or(HTTPConn::Answer{});
}

TEST(HttpConnTest, AServerWithoutATokenRefusesEveryPushButStillTellsWhoItIs) {
  ProcessValues values;
  values.channelPort = 4000;
  for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>("")}) {
    values.channelToken = token;
    const HTTPConn::Answer refused =
        answerTo({"POST /push HTTP/1.1\r\nX-ZB-Token: \r\nContent-Length: 2\r\n\r\nhi"}, values);
    EXPECT_EQ(refused.status, "503 Service Unavailable");
    EXPECT_EQ(refused.body, R"({"ok":false,"error":"channel not armed"})");
    EXPECT_EQ(refused.consoleLine, "← POST /push HTTP/1.1 — REJEITADO (servidor sem token configurado)");
    EXPECT_FALSE(refused.push);
    EXPECT_EQ(answerTo({"GET /info HTTP/1.1\r\n\r\n"}, values).status, "200 OK");
  }
}

TEST(HttpConnTest, TheHeaderBlockEndIsFoundAcrossReads) {
  ProcessValues values;
  values.channelToken = "t";
  const std::string request = "POST /push HTTP/1.1\r\nX-ZB-Token: t\r\nContent-Length: 3\r\n\r\nabc";
  const size_t end = request.find("\r\n\r\n");
  for (size_t split = end; split <= end + 4; ++split) {
    HTTPConn conn;
    EXPECT_FALSE(conn.receive(request.substr(0, split), false)) << split;
    EXPECT_TRUE(conn.receive(request.substr(split), false)) << split;
    EXPECT_EQ(conn.complete(values)->push, "abc") << split;
  }
}

TEST(HttpConnTest, AnswersAtOnceWhenTheBodyIsTooLargeOrTheHeadersNeverEnd) {
  ProcessValues values;
  HTTPConn announced;
  EXPECT_TRUE(announced.receive("POST / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", false));
  EXPECT_EQ(announced.complete(values)->status, "413 Payload Too Large");
  HTTPConn endless;
  EXPECT_FALSE(endless.receive(std::string(HTTPConn::kMaxHeaderBytes, 'h'), false));
  EXPECT_TRUE(endless.receive("h", false));
  EXPECT_EQ(endless.complete(values)->status, "431 Request Header Fields Too Large");
}

}  // namespace
