// Outside text shown on one line: line breaks and other control characters become spaces (screen
// names, a model server's failure message).
#pragma once

#include <QString>

namespace OneLine {

QString of(const QString& text);

}  // namespace OneLine
