// What the model menus of an agent card share: the compact items they hand to the card's overflow
// menu (as data, so that they test without widgets), the rule for model ids that may be offered,
// and the safe forms of outside texts in menu items and of base URLs in help texts. Main thread.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "gateways/model_choice.h"

namespace CardModelMenu {

// One entry of the compact items. A toggle sends `whenOn` when it is switched on (or chosen while
// on, for the automatic toggle) and `whenOff` when switched off; a submenu holds `children`.
struct CompactItem {
  enum class Kind { section, toggle, submenu, divider, configure };
  Kind kind = Kind::divider;
  QString title;  // localized, or the outside text as given (see OutsideText::menuText)
  bool on = false;
  ModelChoice whenOn;
  ModelChoice whenOff;
  QList<CompactItem> children;
  bool operator==(const CompactItem&) const = default;

  static CompactItem section(const QString& title) { return {Kind::section, title, false, {}, {}, {}}; }
  static CompactItem toggle(const QString& title, bool on, const ModelChoice& whenOn, const ModelChoice& whenOff) {
    return {Kind::toggle, title, on, whenOn, whenOff, {}};
  }
  static CompactItem divider() { return {}; }
  static CompactItem configure(const QString& title) { return {Kind::configure, title, false, {}, {}, {}}; }
};

// The section both menus open with: the automatic toggle (which always sends automatic) and the
// native toggle (native when switched on, automatic when off).
QList<CompactItem> firstSection(const ModelChoice& choice);

// Whether a model id may be offered and passed to the agent: not empty, no C0 control character,
// DEL, line or paragraph separator, and not beginning with "-" (which would read as a flag).
bool isOfferableId(const QString& id);

// A base URL as help texts show it: without user info, query and fragment, which may hold a key.
QString shownBaseURL(const QString& url);

// Whether the choice is a specific model picked under another base URL than the one in force:
// both present and normalising differently (two that do not normalise are alike).
bool escolhaInerte(const ModelChoice& choice, const std::optional<QString>& choiceBaseURL,
                   const std::optional<QString>& baseURL);

}  // namespace CardModelMenu
