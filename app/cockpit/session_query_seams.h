// What the session-query server reads of the cockpit store: the cards the cockpit matched to live
// sessions, their note bindings, every card as plain facts, a card's last lines and typing at a
// card's prompt. Each part answers nothing once the store is gone.
#pragma once

#include <QPointer>

#include "bridge/session_query_server.h"

class CockpitStore;

namespace SessionQuerySeams {

SessionQueryServer::Cockpit cockpit(const QPointer<CockpitStore>& store);
QList<CockpitCardFacts> cardFacts(const CockpitStore& store);

}  // namespace SessionQuerySeams
