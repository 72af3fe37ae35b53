// One live channel session as its registry record describes it: an agent started in the user's
// own terminal through the launcher, reachable through its push endpoint.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

struct ChannelSession {
  QString instance;  // the ferrule process's instance id; the session's identity
  std::int64_t port = 0;
  std::int32_t pid = 0;
  QString cwd;
  QString name;
  std::optional<QString> token;
  std::optional<QString> inject;  // the launcher's inject socket for this session
  QDateTime startedAt;

  const QString& id() const { return instance; }
  bool operator==(const ChannelSession&) const = default;
};
