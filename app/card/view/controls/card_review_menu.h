// A card's review menu: the other cards whose agent can be messaged, each offered as the reviewer
// of this card's recent work (by its transcript title, else its requested name). Filled when the
// menu opens, the reviewers' socket files checked again then; a pick asks the review part, which
// tells the outcome by toast.
//
// Main thread only.
#pragma once

class CardReview;
class CardReviewers;
class CardTitles;
class CockpitSession;
class QMenu;

namespace CardReviewMenu {

void fill(QMenu* menu, CockpitSession* session, CardReviewers* reviewers, CardTitles* titles, CardReview* review);

}  // namespace CardReviewMenu
