// A declaration an agent session's edit removed from a file while other files still use it.
#pragma once

#include <QString>
#include <QStringList>

struct ContractBreak {
  QString sessionId;
  QString file;
  QString symbol;
  QStringList stillUsedIn;  // in the order the reference search found them

  bool operator==(const ContractBreak&) const = default;
};
