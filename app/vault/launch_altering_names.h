// The environment names that change how programs start rather than what they work on, and the
// names that send the agent's requests (its traffic, its key, the code it reads) elsewhere. Each
// is told by the rule of its family, not by a list of members, so that a new member of a family
// is met without a new line: the prompt strings, the shells' start-up and lookup, the dynamic
// loader and the C library, every git variable but the few that only hold data, the editors,
// pagers and browsers, the flags and options of build tools and runtimes, the compilers and the
// programs a tool runs, the runtimes' start-up and module paths, the package managers' settings,
// the folders, files and plugins of known tools and libraries; and, of their own kind, proxies,
// the agent's endpoints and the trust of TLS certificates.
//
// A vault that set a name of the first kind would change every agent and shell started with it:
// imports leave such a name unticked unless the user ticks it. A name of the second kind comes
// marked but ticked (a gateway vault sets its base URL on purpose). A marked name of either kind
// that arrives by vault sync reaches no card until the user allows it. Names compare as their
// programs read them: case-sensitive, except npm's settings and proxies, which are read in any
// case. A function of the name alone; any thread (answers are kept behind a lock, since an import
// asks again for every line on each keystroke).
#pragma once

#include <QString>

namespace LaunchAlteringNames {

enum class Mark {
  none,            // the name only holds data, or no family covers it
  changesStart,    // changes how programs start
  sendsElsewhere,  // sends the agent's requests elsewhere
};

// The mark of `key`; a name in families of both kinds changes how programs start.
Mark markOf(const QString& key);
// The name changes how programs start.
bool contains(const QString& key);
// The name carries either mark.
bool marked(const QString& key);

}  // namespace LaunchAlteringNames
