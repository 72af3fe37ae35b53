// A terminal session without a process that keeps every byte its views send to the program,
// and a holder that lets a view class build its own session before the view attaches to it
// (and destroy it after the view has left).
#pragma once

#include <QByteArray>

#include "platform/terminal/terminal_session.h"

struct RecordingSession : TerminalSession {
  QByteArray sent;
  void send(QByteArrayView data) override { sent.append(data.data(), data.size()); }
};

struct RecordingSessionHolder {
  RecordingSession recording;
};
