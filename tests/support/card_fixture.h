// A temporary HOME with the fake agent planted at ~/.local/bin/claude, the app's helpers folder
// pointed at the build's, and helpers to read what the fake recorded.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "card/cockpit_session.h"
#include "vault/owned_user_stores.h"

class CardFixture : public ::testing::Test {
 public:
  // Deadlines sized for a loaded two-core machine running sanitizer builds: every wait ends as
  // soon as its condition holds, so a generous bound costs nothing when things are quick.
  static constexpr std::chrono::seconds patience{30};

 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<CockpitSession> makeCard(CockpitSession::Creation creation);
  // Starts and waits until the fake has written its record and is reading its terminal.
  bool startAndWaitForAgent(CockpitSession& card);
  // Until the card has left `starting` (a fork first makes its own session) or sleeps.
  static bool waitUntilStarted(const CockpitSession& card);
  // Sets a variable of the app's own environment for this test; TearDown restores it.
  void setEnv(const char* name, const std::optional<QByteArray>& value);
  // Sends a marker byte (Ctrl-A: neither the guard's line mirror nor the fake give it a meaning)
  // and waits until the fake has read it: everything written before it has then arrived too,
  // since the terminal keeps order. Returns the input before this marker.
  static std::optional<QByteArray> inputBeforeMarker(CockpitSession& card);
  static bool eventually(const std::function<bool()>& predicate) { return waitFor(predicate, patience); }
  static bool waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds deadline);

  static QString fakePath();
  static QJsonObject record(pid_t pid);
  static QString environmentValue(const QJsonObject& record, const QString& name, bool* present = nullptr);
  static QByteArray input(pid_t pid);
  static QStringList ledgerPids();
  // Gone or a zombie no longer: reaped.
  static bool reaped(pid_t pid);
  static QString screenText(CockpitSession& card);

  // The user's workspaces, work groups and vaults of this test, over its temporary HOME; the cards
  // and cockpit stores the fixtures make use them. They go with the fixture, after whatever a
  // derived fixture holds.
  const UserStores& stores() const { return *stores_; }

  QString folder_;

 private:
  std::unique_ptr<OwnedUserStores> ownedStores_;
  std::optional<UserStores> stores_;
  QList<std::pair<QByteArray, std::optional<QByteArray>>> savedEnv_;
};
