// The socket's framing and errors, against the real server over its socket.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <gtest/gtest.h>

#include "raw_client.h"
#include "session_query_server_rig.h"

namespace {

const QByteArray kMissingName = "{\"error\":\"missing `name`\"}\n";

TEST(SessionQueryFraming, RequestsAndTheirReplies) {
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  struct Case {
    const char* what;
    QByteArray request;
    QByteArray reply;  // exact; empty: a {"sessions":[...]} reply
    bool shutDown = false;
  };
  const Case cases[] = {
      {"an op in capitals", "{\"op\":\"LIST\"}\n", "{\"error\":\"op desconhecida: LIST\"}\n"},
      {"a top-level array", "[]\n", sq::kMalformed},
      {"a top-level text", "\"x\"\n", sq::kMalformed},
      {"an empty object", "{}\n", sq::kMalformed},
      {"an empty line", "\n", sq::kMalformed},
      {"a text op only", "{\"op\":5}\n", sq::kMalformed},
      {"two lines in one write", "{\"op\":\"list\"}\n{\"op\":\"list\"}\n", sq::kMalformed},
      {"nothing, then end of file", "", sq::kMalformed, true},
      {"activity without a name", "{\"op\":\"activity\"}\n", kMissingName},
      {"activity with a number as name", "{\"op\":\"activity\",\"name\":5}\n", kMissingName},
      {"a group note from no proved caller", "{\"op\":\"group_note\",\"caller_pid\":1}\n",
       "{\"error\":\"you are not in a work group; nothing to write to\"}\n"},
      {"list without caller_pid", "{\"op\":\"list\"}\n", {}},
      {"no line feed, then end of file", "{\"op\":\"list\"}", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient client(rig.path);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(c.request.isEmpty() || client.send(c.request));
    if (c.shutDown) client.shutdownWrite();
    const auto reply = client.readToEnd();
    ASSERT_TRUE(reply) << "no end of file";
    if (!c.reply.isEmpty()) {
      EXPECT_EQ(*reply, c.reply);
      continue;
    }
    ASSERT_TRUE(reply->endsWith('\n'));
    EXPECT_EQ(reply->count('\n'), 1);
    EXPECT_TRUE(QJsonDocument::fromJson(*reply).object().value(QStringLiteral("sessions")).isArray()) << reply->constData();
  }
}

TEST(SessionQueryFraming, TheDispatchTableHoldsThirteenOps) {
  sq::ServerRig rig;
  const QStringList ops = SessionQueryHandler::ops();
  EXPECT_EQ(ops, (QStringList{"list", "activity", "cost", "files", "conflicts", "group_context", "user_scratchpad",
                              "group_note", "terminal_read", "terminal_write", "lease_acquire", "lease_release",
                              "lease_status"}));
  // With no caller and no keys, each of the agent-tool ops answers its own way.
  const QHash<QString, QPair<QString, QJsonValue>> firstKey{
      {"group_context", {"in_group", false}},
      {"user_scratchpad", {"notes", QJsonArray{}}},
      {"group_note", {"error", "you are not in a work group; nothing to write to"}},
      {"terminal_read", {"terminals", QJsonArray{}}},
      {"terminal_write", {"error", "missing `terminal`: name it as `terminal_read` prints it"}},
      {"lease_acquire", {"error", "could not identify the calling session, so a lease cannot be granted"}},
      {"lease_release", {"error", "could not identify the calling session, so a lease cannot be granted"}},
      {"lease_status", {"leases", QJsonArray{}}},
  };
  for (const QString& op : ops.mid(5)) {
    SCOPED_TRACE(op.toStdString());
    const QByteArray reply = rig.server->handle("{\"op\":\"" + op.toUtf8() + "\"}\n", 0);
    ASSERT_TRUE(reply.endsWith('\n'));
    EXPECT_EQ(reply.count('\n'), 1);
    const auto [key, value] = firstKey.value(op);
    EXPECT_EQ(QJsonDocument::fromJson(reply).object().value(key), value) << reply.constData();
  }
}

}  // namespace
