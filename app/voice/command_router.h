// Routes a dictated utterance to the agent channel or to a closed command. Nothing is routed yet:
// the channel and the commands come with the voice pipeline.
#pragma once

#include <QString>

class CommandRouter {
 public:
  void route(const QString& text, const QString& source) {
    (void)text;
    (void)source;
  }
};
