#include "cockpit/card_view_parts.h"

#include "cockpit/card_drawers.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_links.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_review.h"
#include "cockpit/card_reviewers.h"
#include "cockpit/card_settings.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"

CardViewParts CardViewParts::of(CockpitStore& store) {
  return {.registry = &store.registry(),
          .live = &store.live(),
          .poll = &store.poll(),
          .titles = &store.cardTitles(),
          .fleet = &store.fleet(),
          .focus = &store.focus(),
          .layout = &store.layout(),
          .drawers = &store.drawers(),
          .lifecycle = &store.lifecycle(),
          .relaunches = &store.relaunches(),
          .settings = &store.settings(),
          .names = &store.names(),
          .context = &store.context(),
          .links = &store.links(),
          .forks = &store.forks(),
          .review = &store.review(),
          .reviewers = &store.reviewers(),
          .finishNotices = &store.finishNotices()};
}
