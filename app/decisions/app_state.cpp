#include "decisions/app_state.h"

#include <QMetaObject>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>

#include "kit/debug_log.h"

namespace {

// The first `count` user-perceived characters (never half a surrogate pair or accent).
QString firstGraphemes(const QString& text, int count) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int seen = 0;
  while (seen < count && finder.toNextBoundary() >= 0) ++seen;
  return seen < count ? text : text.left(finder.position());
}

QString describe(const QString& prefix, const PendingDecision& request, const QString& text) {
  return prefix + request.toolName + QStringLiteral(" -- ") + text;
}

}  // namespace

AppState::AppState(QObject* parent) : AppState(HookServer::TitleLookup(), parent) {}

AppState::AppState(HookServer::TitleLookup sessionTitle, QObject* parent)
    : QObject(parent), serverStatus_(QStringLiteral("iniciando...")),
      server_(std::make_unique<HookServer>()) {
  server_->sessionTitle = std::move(sessionTitle);
  // Each callback runs on a server thread: it copies its argument and posts the work here.
  // The server is stopped first thing in the destructor, so `this` outlives every post.
  server_->onRequest = [this](const PendingDecision& request) {
    QMetaObject::invokeMethod(this, [this, request] { requestArrived(request); }, Qt::QueuedConnection);
  };
  server_->onRequestGone = [this](const QUuid& id) {
    QMetaObject::invokeMethod(this, [this, id] { requestGone(id); }, Qt::QueuedConnection);
  };
  server_->onStop = [this](const StopInfo& info) {
    QMetaObject::invokeMethod(this, [this, info] { stopArrived(info); }, Qt::QueuedConnection);
  };
  server_->onControlResolve = [this](const QUuid& id, Decision decision) {
    QMetaObject::invokeMethod(this, [this, id, decision] { controlResolve(id, decision); },
                              Qt::QueuedConnection);
  };
  server_->onListenerFailed = [this](const HookServer::Error& error) {
    QMetaObject::invokeMethod(this, [this, error] { listenerFailed(error); }, Qt::QueuedConnection);
  };
  heldWatch_.onAnsweredElsewhere = [this](const QUuid& id) { answeredElsewhere(id); };
  connect(this, &AppState::pendingChanged, this, [this] { heldWatch_.setHeld(pending_); });
  if (const auto error = server_->start())
    setServerStatus(QStringLiteral("erro: ") + error->description);
  else
    setServerStatus(QStringLiteral("ouvindo em ~/.ambrel/hook.sock"));
}

AppState::~AppState() { server_.reset(); }

void AppState::requestArrived(const PendingDecision& request) {
  if (shouldPresentPanel && !shouldPresentPanel()) {
    release(request.id);
    logAnswer(request, QStringLiteral("-"), AnswerSource::released);
    if (onReleasedToClaudeCode) onReleasedToClaudeCode(request);
    return;
  }
  QSet<QUuid> ids = hookDisconnectedIDs_;
  ids.remove(request.id);
  setDisconnected(std::move(ids));
  QList<PendingDecision> list = pending_;
  list.append(request);
  setPending(std::move(list));
}

void AppState::requestGone(const QUuid& id) {
  const bool known = std::any_of(pending_.cbegin(), pending_.cend(),
                                 [&](const PendingDecision& d) { return d.id == id; });
  if (!known) return;
  QSet<QUuid> ids = hookDisconnectedIDs_;
  ids.insert(id);
  setDisconnected(std::move(ids));
  // Precise: a coarse timer of this length may fire up to 5 % early.
  QTimer::singleShot(goneGraceMs, Qt::PreciseTimer, this, [this, id] {
    if (!hookDisconnectedIDs_.contains(id)) return;  // answered or cleared meanwhile
    forget(id);
  });
}

void AppState::stopArrived(const StopInfo& info) {
  const auto cleared = std::count_if(pending_.cbegin(), pending_.cend(),
                                     [&](const PendingDecision& d) { return d.sessionId == info.sessionId; });
  DebugLog::event(QStringLiteral("hook_stop"), {{QStringLiteral("session"), info.sessionId},
                                                {QStringLiteral("cleared"), QString::number(cleared)}});
  clearPendingsResolvedNatively(info.sessionId);
  if (onStop) onStop(info);
}

void AppState::controlResolve(const QUuid& id, Decision decision) {
  const auto it = std::find_if(pending_.cbegin(), pending_.cend(),
                               [&](const PendingDecision& d) { return d.id == id; });
  if (it == pending_.cend()) return;
  resolve(*it, decision, AnswerSource::control);
}

void AppState::listenerFailed(const HookServer::Error& error) {
  setServerStatus(QStringLiteral("erro: ") + error.description);
}

void AppState::answeredElsewhere(const QUuid& id) {
  const auto it = std::find_if(pending_.cbegin(), pending_.cend(),
                               [&](const PendingDecision& d) { return d.id == id; });
  if (it == pending_.cend()) return;
  const PendingDecision request = *it;
  release(id);
  forget(id);
  logAnswer(request, QStringLiteral("-"), AnswerSource::answeredElsewhere);
}

void AppState::logAnswer(const PendingDecision& request, const QString& decision, AnswerSource by) const {
  DebugLog::event(QStringLiteral("hook_answer"), {{QStringLiteral("session"), request.sessionId},
                                                  {QStringLiteral("tool"), request.toolName},
                                                  {QStringLiteral("decision"), decision},
                                                  {QStringLiteral("by"), AnswerSources::rawValue(by)}});
}

void AppState::resolve(PendingDecision request, Decision decision, AnswerSource by) {
  std::optional<QString> rule;
  if (decision == Decision::allowAlways && request.standingPermissionRule &&
      !request.standingPermissionRule->isEmpty())
    rule = request.standingPermissionRule;
  const QStringList allRules = rule ? request.standingPermissionRules : QStringList();
  server_->resolve(request.id, decision, rule, std::nullopt, allRules);
  forget(request.id);
  logAnswer(request, Decisions::rawValue(decision), by);
  QString text = describe(Decisions::rawValue(decision) + QStringLiteral(": "), request,
                          firstGraphemes(request.summary, 60));
  if (rule) text += QStringLiteral(" [") + (allRules.isEmpty() ? *rule : allRules.join(QStringLiteral(", "))) + QLatin1Char(']');
  setLastResolved(text);
}

void AppState::resolveQuestion(PendingDecision request, const QMap<QString, QString>& answers,
                               AnswerSource by) {
  server_->resolveQuestion(request.id, answers);
  forget(request.id);
  logAnswer(request, Decisions::rawValue(Decision::answer), by);
  setLastResolved(describe(QStringLiteral("answer: "), request,
                           QStringList(answers.values()).join(QStringLiteral(", "))));
}

void AppState::denyWithMessage(PendingDecision request, const QString& message, AnswerSource by) {
  const QString trimmed = message.trimmed();
  if (trimmed.isEmpty()) return;
  server_->resolve(request.id, Decision::deny, std::nullopt, trimmed);
  forget(request.id);
  logAnswer(request, Decisions::rawValue(Decision::deny), by);
  setLastResolved(describe(QStringLiteral("deny+msg: "), request, firstGraphemes(trimmed, 60)));
}

void AppState::releaseAllToClaudeCode() {
  if (pending_.isEmpty()) return;
  const QList<PendingDecision> released = pending_;
  for (const PendingDecision& request : released) {
    release(request.id);
    logAnswer(request, QStringLiteral("-"), AnswerSource::released);
  }
  setPending({});
  setDisconnected({});
  setLastResolved(QStringLiteral("painel off → %1 liberada(s) pro Claude").arg(released.size()));
}

void AppState::clearPendingsResolvedNatively(const QString& sessionId) {
  QList<PendingDecision> kept;
  QSet<QUuid> ids = hookDisconnectedIDs_;
  bool cleared = false;
  for (const PendingDecision& request : pending_) {
    if (request.sessionId != sessionId) {
      kept.append(request);
      continue;
    }
    server_->abandon(request.id);
    ids.remove(request.id);
    cleared = true;
  }
  if (!cleared) return;
  setDisconnected(std::move(ids));
  setPending(std::move(kept));
}

void AppState::release(const QUuid& id) { server_->abandon(id); }

void AppState::forget(const QUuid& id) {
  QList<PendingDecision> list = pending_;
  list.removeIf([&](const PendingDecision& d) { return d.id == id; });
  setPending(std::move(list));
  QSet<QUuid> ids = hookDisconnectedIDs_;
  ids.remove(id);
  setDisconnected(std::move(ids));
}

void AppState::setPending(QList<PendingDecision> pending) {
  if (pending == pending_) return;
  pending_ = std::move(pending);
  Q_EMIT pendingChanged();
}

void AppState::setDisconnected(QSet<QUuid> ids) {
  if (ids == hookDisconnectedIDs_) return;
  hookDisconnectedIDs_ = std::move(ids);
  Q_EMIT hookDisconnectedIDsChanged();
}

void AppState::setLastResolved(const QString& text) {
  if (text == lastResolved_) return;
  lastResolved_ = text;
  Q_EMIT lastResolvedChanged();
}

void AppState::setServerStatus(const QString& text) {
  if (text == serverStatus_) return;
  serverStatus_ = text;
  Q_EMIT serverStatusChanged();
}
