// A Bash permission request sent to the app's hook socket and held open, as the agent's hook
// command does: the benches' runtime ticks need a decision waiting. The descriptor, or -1.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

#include "kit/paths.h"
#include "decisions/app_state.h"

inline int waitingRequest() {
  const QByteArray path = Paths::stateFile(QStringLiteral("hook.sock")).toLocal8Bit();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), std::min(sizeof address.sun_path - 1, size_t(path.size())));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  const QJsonObject request{{"session_id", "a1b2c3d4-e5f6-4789-9abc-def012345678"},
                            {"cwd", "/tmp"},
                            {"hook_event_name", "PermissionRequest"},
                            {"tool_name", "Bash"},
                            {"tool_input", QJsonObject{{"command", "ls"}}}};
  const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
  ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL);
  return fd;
}

// Sends the request and waits for `app` to take it in; the descriptor, or -1 (told on standard
// error under `program`'s name) when it never arrived.
inline int awaitWaitingRequest(AppState& app, const char* program) {
  const int fd = waitingRequest();
  for (int i = 0; i < 2000 && app.pending().isEmpty(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ::usleep(1000);
  }
  if (!app.pending().isEmpty()) return fd;
  std::fprintf(stderr, "%s: the request never arrived\n", program);
  if (fd >= 0) ::close(fd);
  return -1;
}
