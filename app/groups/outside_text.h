// Text from outside (paths, file names, session labels) put into what the app writes: messages
// to agents, event logs and alerts. Control characters become "\xNN", so that a file name holding
// a line feed cannot forge a line.
#pragma once

#include <QString>

namespace OutsideText {

QString escaped(const QString& text);

}  // namespace OutsideText
