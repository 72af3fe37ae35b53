#include "bridge/session_query_handler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <array>
#include <functional>

#include "bridge/session_query_ops.h"
#include "bridge/session_query_request.h"
#include "catalog/session_catalog.h"
#include "catalog/session_prefs.h"

namespace {

struct Call {
  const SessionQueryRequest& request;
  pid_t peerPid;
  SessionQueryOps& ops;
};

using Builder = QJsonObject (*)(Call&);

QJsonObject withName(Call& call, QJsonObject (SessionQueryOps::*payload)(const QString&)) {
  if (!call.request.name) return SessionQueryOps::error(SessionQueryHandler::kMissingName);
  return (call.ops.*payload)(*call.request.name);
}

// Ops that take the calling session's card and the whole request object.
template <QJsonObject (SessionQueryOps::*payload)(const std::optional<SessionCard>&, const QJsonObject&)>
QJsonObject withCaller(Call& call) {
  return (call.ops.*payload)(call.ops.caller(call.request, call.peerPid), call.request.object);
}

QJsonObject groupContext(Call& call) {
  const QJsonObject& o = call.request.object;
  return call.ops.groupContextPayload(call.ops.caller(call.request, call.peerPid), call.request.name,
                                      SessionQueryOps::textValue(o.value(QLatin1String("doc"))),
                                      SessionQueryOps::integerValue(o.value(QLatin1String("offset"))),
                                      SessionQueryOps::integerValue(o.value(QLatin1String("limit"))),
                                      SessionQueryOps::textValue(o.value(QLatin1String("find"))));
}

QJsonObject lease(Call& call) {
  return call.ops.leasePayload(call.request.op, call.ops.caller(call.request, call.peerPid), call.request.object);
}

struct Entry {
  const char* op;
  Builder build;
};

// The thirteen ops.
const std::array<Entry, 13> kTable{{
    {"list", [](Call& c) { return QJsonObject{{QLatin1String("sessions"), c.ops.listPayload()}}; }},
    {"activity", [](Call& c) { return withName(c, &SessionQueryOps::activityPayload); }},
    {"cost", [](Call& c) { return withName(c, &SessionQueryOps::costPayload); }},
    {"files", [](Call& c) { return withName(c, &SessionQueryOps::filesPayload); }},
    {"conflicts",
     [](Call& c) {
       std::optional<QString> name = c.request.name;
       if (!name)
         if (const auto caller = c.ops.caller(c.request, c.peerPid)) name = caller->displayName();
       return c.ops.conflictsPayload(name);
     }},
    {"group_context", groupContext},
    {"user_scratchpad", withCaller<&SessionQueryOps::userScratchpadPayload>},
    {"group_note", withCaller<&SessionQueryOps::groupNotePayload>},
    {"terminal_read", withCaller<&SessionQueryOps::terminalReadPayload>},
    {"terminal_write", withCaller<&SessionQueryOps::terminalWritePayload>},
    {"lease_acquire", lease},
    {"lease_release", lease},
    {"lease_status", lease},
}};

}  // namespace

SessionQueryHandler::SessionQueryHandler(SessionQueryNeighbours neighbours)
    : neighbours_(std::move(neighbours)), prefsWatch_(std::make_unique<QObject>()) {
  const auto forget = [this] { catalog_.reset(); };
  const SessionPrefs* prefs = neighbours_.prefs;
  QObject::connect(prefs, &SessionPrefs::aliasesChanged, prefsWatch_.get(), forget);
  QObject::connect(prefs, &SessionPrefs::hiddenChanged, prefsWatch_.get(), forget);
  QObject::connect(prefs, &SessionPrefs::favoritesChanged, prefsWatch_.get(), forget);
}

SessionQueryHandler::~SessionQueryHandler() = default;

void SessionQueryHandler::setCachedLive(QList<LiveSession> live) {
  cachedLive_ = std::move(live);
  catalog_.reset();
}

void SessionQueryHandler::setCachedSummaries(QList<SessionSummary> summaries) {
  cachedSummaries_ = std::move(summaries);
  catalog_.reset();
}

const QList<SessionCard>& SessionQueryHandler::catalog() const {
  if (!catalog_) catalog_ = SessionCatalog::full(cachedLive_, cachedSummaries_, *neighbours_.prefs);
  return *catalog_;
}

QStringList SessionQueryHandler::ops() {
  QStringList names;
  for (const Entry& entry : kTable) names << QLatin1String(entry.op);
  return names;
}

QByteArray SessionQueryHandler::replyLine(const QJsonObject& reply) {
  QByteArray line = QJsonDocument(reply).toJson(QJsonDocument::Compact);
  if (line.isEmpty()) line = "{}";
  line.append('\n');
  return line;
}

QByteArray SessionQueryHandler::malformedReply() { return replyLine(SessionQueryOps::error(kMalformed)); }

QByteArray SessionQueryHandler::handle(const QByteArray& bytes, pid_t peerPid) const {
  const auto request = SessionQueryRequest::decode(bytes);
  if (!request) return malformedReply();
  return replyLine(dispatch(*request, peerPid));
}

QJsonObject SessionQueryHandler::dispatch(const SessionQueryRequest& request, pid_t peerPid) const {
  SessionQueryOps ops(cachedLive_, catalog(), neighbours_);
  Call call{request, peerPid, ops};
  for (const Entry& entry : kTable)
    if (request.op == QLatin1String(entry.op)) return entry.build(call);
  return SessionQueryOps::error(QStringLiteral("op desconhecida: ") + request.op);
}
