// The parts of the cockpit's model that a session card's views read and act on: the card widget,
// its header, footer and note sheets, and the session float. A value, cheap to copy and to
// include (it names the parts and includes none); the card view hands each of its pieces the
// parts that piece uses.
//
// Main thread only. The pointers are QPointers: a view notices a part going (the cockpit's model
// ends its parts at quit, while the widgets that show them may still be up) and does nothing
// once any part it needs is gone.
#pragma once

#include <QPointer>

class CardDrawers;
class CardFleet;
class CardFocus;
class CardForks;
class CardLifecycle;
class CardLinks;
class CardNames;
class CardRegistry;
class CardRelaunch;
class CardReview;
class CardReviewers;
class CardSettings;
class CardTitles;
class CockpitLayoutState;
class CockpitPoll;
class CockpitStore;
class ContextProfiles;
class FinishNotices;
class LiveMatching;

struct CardViewParts {
  QPointer<CardRegistry> registry;
  QPointer<LiveMatching> live;
  QPointer<CockpitPoll> poll;
  QPointer<CardTitles> titles;
  QPointer<CardFleet> fleet;
  QPointer<CardFocus> focus;
  QPointer<CockpitLayoutState> layout;
  QPointer<CardDrawers> drawers;
  QPointer<CardLifecycle> lifecycle;
  QPointer<CardRelaunch> relaunches;
  QPointer<CardSettings> settings;
  QPointer<CardNames> names;
  QPointer<ContextProfiles> context;
  // What the card's header controls act on: links, forks, reviews and finish notices.
  QPointer<CardLinks> links;
  QPointer<CardForks> forks;
  QPointer<CardReview> review;
  QPointer<CardReviewers> reviewers;
  QPointer<FinishNotices> finishNotices;

  // The parts of `store`.
  static CardViewParts of(CockpitStore& store);
  // Every part is still there.
  bool present() const {
    return !registry.isNull() && !live.isNull() && !poll.isNull() && !titles.isNull() && !fleet.isNull() &&
           !focus.isNull() && !layout.isNull() && !drawers.isNull() && !lifecycle.isNull() && !relaunches.isNull() &&
           !settings.isNull() && !names.isNull() && !context.isNull() && !links.isNull() && !forks.isNull() &&
           !review.isNull() && !reviewers.isNull() && !finishNotices.isNull();
  }
};
