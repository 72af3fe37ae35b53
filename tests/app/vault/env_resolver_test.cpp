// The merge by level, its reports and fingerprint, and the project and group matching rules.
#include "vault/env_resolver.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include "groups/work_group.h"

namespace {

using namespace EnvResolver;
using Reason = Rejected::Reason;

EnvVault resolverVault(const QString& id, const QList<std::pair<QString, QString>>& pairs, const QStringList& off = {}) {
  EnvVault vault;
  vault.id = id;
  vault.name = id;
  for (const auto& [key, value] : pairs) vault.vars.append(EnvVar{QUuid::createUuid(), key, value, !off.contains(key)});
  return vault;
}

TEST(EnvResolverTest, EmptyOutcomeAndItsFingerprint) {
  const Outcome outcome = resolve({}, {}, {}, {}, {});
  EXPECT_TRUE(outcome.applied.isEmpty() && outcome.shadowed.isEmpty() && outcome.rejected.isEmpty());
  EXPECT_EQ(outcome.fingerprint(), "e3b0c44298fc1c149afbf4c8996fb924");
  const QByteArray digest = QCryptographicHash::hash("A=1\nB=2", QCryptographicHash::Sha256);
  EXPECT_EQ(resolve({resolverVault("v", {{"B", "2"}, {"A", "1"}})}, {}, {}, {}, {}).fingerprint(),
            QString::fromLatin1(digest.left(16).toHex()))
      << "lines in key order, joined by line feeds, none after the last";
}

TEST(EnvResolverTest, NamesAreCheckedBeforeReservedOnes) {
  struct Case {
    QString key;
    bool valid;
  };
  const Case cases[] = {{"_UNDER_CAPS", true}, {"a1_b2", true},     {"Z", true},         {"1ABC", false},
                        {"A-B", false},        {"A B", false},      {"", false},         {QString::fromUtf8("CAF\xC3\x89"), false},
                        {"A.B", false},        {"KEY\r\n", false}};
  for (const Case& c : cases) EXPECT_EQ(isValidName(c.key), c.valid) << c.key.toStdString();
  const Outcome outcome =
      resolve({resolverVault("g", {{"TERM", "vt52"}, {"bad-name", "x"}, {"TERM", "again"}, {"OK", "1"}})}, {}, {}, {},
              {{"TERM", "card"}, {"COLORTERM", "x"}});
  EXPECT_EQ(outcome.rejected,
            (QList<Rejected>{{"TERM", "g", Reason::reserved},
                             {"bad-name", "g", Reason::invalidName},
                             {"TERM", "g", Reason::reserved},
                             {"COLORTERM", cardSourceId(), Reason::reserved},
                             {"TERM", cardSourceId(), Reason::reserved}}));
  EXPECT_EQ(outcome.pairs(), (QMap<QString, QString>{{"OK", "1"}}));
  EXPECT_EQ(outcome.rejected.first().identity(), "g/TERM");
  EXPECT_EQ(reserved().size(), 11);
}

TEST(EnvResolverTest, TheLastWriterWinsAndEveryLoserIsReported) {
  const EnvVault global = resolverVault("g", {{"URL", "global"}, {"ONLY", "g"}, {"OFF", "on-global"}});
  const EnvVault twice = resolverVault("t", {{"DUP", "first"}, {"DUP", "second"}});
  const EnvVault session = resolverVault("s", {{"URL", "session"}, {"OFF", "disabled"}}, {"OFF"});
  const Outcome outcome = resolve({global}, {twice}, {}, {session}, {{"URL", "card"}});
  EXPECT_EQ(outcome.applied, (QList<Applied>{{"DUP", "second", "t", Level::project},
                                             {"OFF", "on-global", "g", Level::global},
                                             {"ONLY", "g", "g", Level::global},
                                             {"URL", "card", cardSourceId(), Level::card}}));
  EXPECT_EQ(outcome.shadowed, (QList<Shadowed>{{"DUP", "t", Level::project, "t"},
                                               {"URL", "g", Level::global, "s"},
                                               {"URL", "s", Level::session, cardSourceId()}}));
  EXPECT_EQ(cardSourceId(), QString(QChar(1)) + "card");

  // The switched-off variable leaves no trace; the fingerprint sees only what is applied.
  EnvVault changedOff = session;
  changedOff.vars[1].value = "another disabled value";
  EXPECT_EQ(resolve({global}, {twice}, {}, {changedOff}, {{"URL", "card"}}).fingerprint(), outcome.fingerprint());
  const Outcome sameElsewhere =
      resolve({}, {}, {resolverVault("x", {{"URL", "card"}, {"ONLY", "g"}})}, {resolverVault("y", {{"OFF", "on-global"}, {"DUP", "second"}})}, {});
  EXPECT_EQ(sameElsewhere.pairs(), outcome.pairs());
  EXPECT_EQ(sameElsewhere.fingerprint(), outcome.fingerprint()) << "whatever levels and order they came from";
  EXPECT_NE(resolve({resolverVault("g", {{"A", "1"}})}, {}, {}, {}, {}).fingerprint(),
            resolve({resolverVault("g", {{"A", "2"}})}, {}, {}, {}, {}).fingerprint());
}

TEST(EnvResolverTest, ProjectsMatchByIdentityAndGroupsByFolder) {
  EXPECT_EQ(project("/r", {{"p1", "/r"}, {"p2", "/other"}, {"p3", "/r"}}), GroupMatch::ambiguous({"p1", "p3"}));
  EXPECT_EQ(project("/r", {{"p1", "/r"}}), GroupMatch::one("p1"));
  EXPECT_EQ(project("/R", {{"p1", "/r"}}), GroupMatch::none());

  const QList<WorkGroup> groups{{.id = "one", .workspaces = {"/work/app", "/work/app"}, .vaultIds = std::nullopt},
                                {.id = "two", .workspaces = {"/work/lib/"}, .vaultIds = std::nullopt},
                                {.id = "both", .workspaces = {"/work/lib"}, .vaultIds = std::nullopt},
                                {.id = "home", .workspaces = {"~/src"}, .vaultIds = std::nullopt}};
  struct Case {
    QString cwd;
    GroupMatch match;
  };
  const Case cases[] = {
      {"/work/app/", GroupMatch::one("one")},  // a path listed twice counts once
      {"/work//app/./x/..", GroupMatch::one("one")},
      {"/work/app/sub", GroupMatch::none()},
      {"/work/App", GroupMatch::none()},
      {"/work/lib", GroupMatch::ambiguous({"two", "both"})},
      {QDir::homePath() + "/src", GroupMatch::one("home")},
      {"~/src/", GroupMatch::one("home")},
      {"/", GroupMatch::none()},
  };
  for (const Case& c : cases) EXPECT_EQ(group(c.cwd, groups), c.match) << c.cwd.toStdString();
  EXPECT_EQ(normalisedFolder("/"), "/");
}

}  // namespace
