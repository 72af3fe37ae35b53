#include "navigation/model/panes/favorite_open_choice.h"

FavoriteOpenChoice FavoriteOpenChoice::of(const NavigatorRow& favorite, const std::optional<QUuid>& matched,
                                          const std::optional<QUuid>& resuming,
                                          const std::function<bool()>& canResume) {
  if (!favorite.favoriteCwd) return {};
  if (favorite.favoriteIsShell) {
    if (matched) return {Kind::focus, matched};
    return {Kind::openShell, std::nullopt};
  }
  if (!favorite.favoriteKey) return {};
  if (matched) return {Kind::focus, matched};
  if (resuming) return {Kind::focus, resuming};
  if (canResume && canResume()) return {Kind::resume, std::nullopt};
  return {Kind::notResumable, std::nullopt};
}
