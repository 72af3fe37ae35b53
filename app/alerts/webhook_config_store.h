// The webhook channels' settings, sealed with the vault's master key in
// ~/.ambrel/alert-webhook.enc.json (the vault's envelope, written whole and atomically, mode
// 0600). Readers call load() right before they read `bundle`; the file is read once per run.
//
// A load that could not ask the keyring (locked, not answering, refused) or could not read an
// existing file does not count: the next load tries again, and a save in the meantime keeps the
// new settings in memory only, so that settings sealed earlier are never overwritten by a save
// made before they could be read. Lasting faults (no key, another key, a damaged file, unreadable
// settings) count as loaded and leave the empty settings; a later save overwrites the file.
// Nothing here is shown to the user; a failed save is one debug event without fields. Main
// thread only.
#pragma once

#include <QString>
#include <optional>

#include "alerts/webhook_bundle.h"

class WebhookConfigStore {
 public:
  static WebhookConfigStore& shared();

  // ~/.ambrel/alert-webhook.enc.json, or the override.
  static QString file();
  static void setFileOverride(const std::optional<QString>& path);

  const WebhookBundle& bundle() const { return bundle_; }
  bool loaded() const { return loaded_; }

  void load();
  void save(const WebhookBundle& bundle);

  // Back to the state of a new run (tests and tools).
  void reset();

 private:
  WebhookBundle bundle_;
  bool loaded_ = false;
};
