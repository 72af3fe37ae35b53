// A sessions browser over a store fed by given past sessions, in a fresh preferences file, with
// a conflict detector of its own and an advisor whose requests wait in a list until the test
// answers them. The store's clock stands at kNow, and a summary was last active at kNow unless
// the test says when.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>
#include <QTimeZone>
#include <memory>

#include "browser/session_advisor.h"
#include "browser/sessions_store.h"
#include "browser/view/sessions_view.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"
#include "support/test_env.h"

struct SessionsViewFixture {
  static inline const QDateTime kNow{QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc()};

  explicit SessionsViewFixture(QList<SessionSummary> past = {}, SessionsView::Hooks hooks = {}) : summaries(std::move(past)) {
    sources.prefs = &prefs;
    sources.now = [] { return kNow; };
    sources.tick = std::chrono::hours(1);
    sources.summaries = [this](const std::optional<QDateTime>&, SessionsStore::SummariesDone done) {
      if (holdHistory)
        heldHistory.append(std::move(done));
      else
        done(summaries);
    };
    store = std::make_unique<SessionsStore>(sources);
    auto* advisor = new SessionAdvisor([this](const QString&, const QString&, QObject*, SessionAdvisor::Done done) {
      requests.append(std::move(done));
    });
    view = std::make_unique<SessionsView>(store.get(), nullptr, conflicts, std::move(hooks), advisor);
    view->resize(900, 700);
  }
  ~SessionsViewFixture() {
    view.reset();
    testenv::waitUntil([this] { return !store->busy(); });
  }

  static SessionSummary summary(const QString& id, const QString& title, const QString& project = QStringLiteral("api"),
                                const QDateTime& lastAt = kNow) {
    SessionSummary s;
    s.sessionId = id;
    s.title = title;
    s.projectLabel = project;
    s.cwd = testenv::home();
    s.turns = 3;
    s.lastAt = lastAt;
    return s;
  }

  bool showAndWaitFor(qsizetype cards) {
    view->show();
    return testenv::waitUntil([&] { return store->cards().size() == cards && !store->busy(); });
  }

  SessionPrefs prefs{testenv::home() + QStringLiteral("/prefs.json")};
  ConflictDetector conflicts;
  SessionsStore::Sources sources;
  QList<SessionSummary> summaries;
  bool holdHistory = false;
  QList<SessionsStore::SummariesDone> heldHistory;
  QList<SessionAdvisor::Done> requests;
  std::unique_ptr<SessionsStore> store;
  std::unique_ptr<SessionsView> view;
};
