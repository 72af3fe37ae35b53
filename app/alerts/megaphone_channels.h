// The channels a finish notice or the window alarm goes out on. Each owner (the cockpit store per
// card, the window watch in the settings) chooses the starting flags and keeps them itself.
#pragma once

enum class AlertChannel { native, screenAlert, ntfy, telegram, teams };

struct MegaphoneChannels {
  bool native = false;
  bool screenAlert = false;
  bool ntfy = false;
  bool telegram = false;
  bool teams = false;

  bool any() const { return native || screenAlert || ntfy || telegram || teams; }
  bool anyWebhook() const { return ntfy || telegram || teams; }
  bool operator==(const MegaphoneChannels&) const = default;

  bool& flag(AlertChannel channel) {
    switch (channel) {
      case AlertChannel::native: return native;
      case AlertChannel::screenAlert: return screenAlert;
      case AlertChannel::ntfy: return ntfy;
      case AlertChannel::telegram: return telegram;
      case AlertChannel::teams: return teams;
    }
    return native;
  }
  bool flag(AlertChannel channel) const { return const_cast<MegaphoneChannels&>(*this).flag(channel); }
  // A copy with one flag changed.
  MegaphoneChannels with(AlertChannel channel, bool on) const {
    MegaphoneChannels next = *this;
    next.flag(channel) = on;
    return next;
  }
};
