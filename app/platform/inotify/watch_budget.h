// How one budget of directory watches is shared among the roots of a recursive watch, so that one
// big tree cannot take the watches of the others. Each root's head (its own folder and its git
// folder, which tell an outside edit, stage or commit at the top of the tree) is granted first,
// root by root; what is left is shared out evenly among the rest of each root, a root that needs
// less than an even share leaving what it does not need to the others. A root is granted a little
// room above what it needs now, for folders made later, as long as the budget allows. Pure.
#pragma once

#include <QList>

namespace WatchBudget {

struct Need {
  int head = 1;  // the root's own folder and the folders of its git folder
  int rest = 0;  // every other folder below the root
  bool operator==(const Need&) const = default;
};

// Room granted above a root's present need: an eighth of it, at least 8 folders.
int headroom(const Need& need);
// The folders each root may watch, in the order of `needs`; never more than `budget` in all.
QList<int> shares(const QList<Need>& needs, int budget);
// Whether a root granted `share` folders leaves some of the ones it needs now unwatched.
bool isPartial(const Need& need, int share);

}  // namespace WatchBudget
