// The session prefs and the conflict detector a test hands to the views that read them: its own,
// over its temporary HOME (the prefs in a file no other instance uses), so that what the test
// changes in them shows in those views and what reaches the app's shared ones does not.
#pragma once

#include <QUuid>

#include "catalog/session_prefs.h"
#include "cockpit/view/cockpit_view_stores.h"
#include "groups/conflict_detector.h"
#include "support/test_env.h"

struct TestViewStores {
  SessionPrefs prefs{testenv::home() + QStringLiteral("/view-prefs-") + QUuid::createUuid().toString(QUuid::Id128) +
                     QStringLiteral(".json")};
  ConflictDetector conflicts;

  CockpitViewStores cockpit() { return {prefs, conflicts}; }
};
