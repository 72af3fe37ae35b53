// Which alert channels can be used now: the native notification and the on-screen alert always,
// a webhook channel once its settings are filled in.
#pragma once

struct AlertChannelAvailability {
  bool native = true;
  bool screenAlert = true;
  bool ntfy = false;
  bool telegram = false;
  bool teams = false;

  bool operator==(const AlertChannelAvailability&) const = default;
};
