// The channels a finish notice or the window alarm goes out on. Each owner (the cockpit store per
// card, the window watch in the settings) chooses the starting flags and keeps them itself.
#pragma once

struct MegaphoneChannels {
  bool native = false;
  bool screenAlert = false;
  bool ntfy = false;
  bool telegram = false;
  bool teams = false;

  bool any() const { return native || screenAlert || ntfy || telegram || teams; }
  bool anyWebhook() const { return ntfy || telegram || teams; }
  bool operator==(const MegaphoneChannels&) const = default;
};
