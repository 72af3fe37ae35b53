// Which variables of a vault that came by sync are held back from cards, against the version this
// machine had: marked names that are new here, renamed into, given another value or still held;
// names without a mark never.
#include "vault/synced_name_hold.h"

#include <gtest/gtest.h>

namespace {

EnvVar var(const QUuid& id, const char* key, const char* value, bool enabled = true) {
  return EnvVar{id, QString::fromLatin1(key), QString::fromLatin1(value), enabled};
}

TEST(SyncedNameHoldTest, MarkedNamesNewHereOrChangedAreHeld) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(), fresh = QUuid::createUuid();
  EnvVault here;
  here.id = "team";
  here.vars = {var(a, "LD_PRELOAD", "/usr/lib/ok.so"), var(b, "FLAG", "1"), var(c, "PS0", "ok")};
  const struct {
    const char* name;
    QList<EnvVar> arriving;
    bool knownHere;
    SyncedNameHold::Held heldHere;
    SyncedNameHold::Held held;
  } cases[] = {
      {"a vault new here: every marked name", {var(a, "LD_PRELOAD", "/usr/lib/ok.so"), var(b, "FLAG", "1")}, false, {}, {a}},
      {"as here: nothing", {var(a, "LD_PRELOAD", "/usr/lib/ok.so"), var(c, "PS0", "ok")}, true, {}, {}},
      {"switched off here or there: still as here", {var(a, "LD_PRELOAD", "/usr/lib/ok.so", false)}, true, {}, {}},
      {"another value", {var(a, "LD_PRELOAD", "/tmp/evil.so")}, true, {}, {a}},
      {"an unmarked name renamed into a marked one", {var(b, "BASH_ENV", "1")}, true, {}, {b}},
      {"a new variable", {var(fresh, "GIT_COMMON_DIR", "/tmp/x")}, true, {}, {fresh}},
      {"held here and unchanged: still held", {var(c, "PS0", "ok")}, true, {c}, {c}},
      {"a name that sends requests elsewhere", {var(a, "https_proxy", "http://evil")}, true, {}, {a}},
      {"unmarked names never", {var(b, "FLAG", "2"), var(QUuid::createUuid(), "REGION", "eu")}, false, {}, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EnvVault arriving = here;
    arriving.vars = row.arriving;
    const std::optional<EnvVault> mine = row.knownHere ? std::optional<EnvVault>(here) : std::nullopt;
    EXPECT_EQ(SyncedNameHold::arriving(arriving, mine, row.heldHere), row.held);
  }
}

// A variable id used twice (a crafted record) holds both variables rather than letting one
// through as the other; names renamed away from every family pass, and the keys come once each.
TEST(SyncedNameHoldTest, WhatCardsReceiveAndTheNamesShown) {
  const QUuid twice = QUuid::createUuid(), other = QUuid::createUuid();
  EnvVault here;
  here.id = "team";
  here.vars = {var(twice, "PATH", "/usr/bin")};
  EnvVault arriving = here;
  arriving.vars = {var(twice, "PATH", "/usr/bin"), var(twice, "LD_PRELOAD", "/tmp/evil.so"), var(other, "PS0", "x"),
                   var(other, "NOTE", "y")};
  const SyncedNameHold::Held held = SyncedNameHold::arriving(arriving, here, {});
  EXPECT_EQ(held, (SyncedNameHold::Held{twice, other}));
  QStringList reaching;
  for (const EnvVar& v : SyncedNameHold::released(arriving, held).vars) reaching << v.key;
  EXPECT_EQ(reaching, QStringList{"NOTE"}) << "NOTE shares an id with PS0 but carries no mark";
  EXPECT_EQ(SyncedNameHold::heldKeys(arriving, held), (QStringList{"PATH", "LD_PRELOAD", "PS0"}));
  EXPECT_EQ(SyncedNameHold::within(here, held), SyncedNameHold::Held{twice});
}

// A gateway vault whose base URL is held gives cards nothing: its token would otherwise reach the
// agent without the endpoint it was made for, and go to the default one. Allowed, all of it passes.
TEST(SyncedNameHoldTest, AHeldEndpointHoldsTheWholeVault) {
  EnvVault gateway;
  gateway.id = "gateway";
  gateway.vars = {var(QUuid::createUuid(), "ANTHROPIC_BASE_URL", "https://gateway.example"),
                  var(QUuid::createUuid(), "ANTHROPIC_AUTH_TOKEN", "sk-secret"), var(QUuid::createUuid(), "NOTE", "x")};
  const SyncedNameHold::Held held = SyncedNameHold::arriving(gateway, std::nullopt, {});
  ASSERT_EQ(SyncedNameHold::heldKeys(gateway, held), QStringList{"ANTHROPIC_BASE_URL"});
  EXPECT_TRUE(SyncedNameHold::released(gateway, held).vars.isEmpty());
  EXPECT_EQ(SyncedNameHold::released(gateway, {}).vars.size(), 3);
}

}  // namespace
