// Drag texts: what the navigator writes and what it accepts back, from itself and from any
// other program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "navigation/navigator_drag_payload.h"
#include "support/test_env.h"

namespace {

const QUuid kCard = QUuid::fromString(QStringLiteral("3f2b8c1e-9a4d-4e6f-8b21-7c5d0e9a1b34"));

TEST(NavigatorDragPayloadTest, SessionsAndProjectsRoundTrip) {
  const auto session = NavigatorDragPayload::session(kCard);
  EXPECT_EQ(session.raw(), "navsess:3F2B8C1E-9A4D-4E6F-8B21-7C5D0E9A1B34");
  EXPECT_EQ(NavigatorDragPayload::fromRaw(session.raw()), session);
  const auto project = NavigatorDragPayload::project("proj-7");
  EXPECT_EQ(project.raw(), "navproj:proj-7");
  EXPECT_EQ(NavigatorDragPayload::fromRaw(project.raw()), project);
}

TEST(NavigatorDragPayloadTest, ParsesOnlyTheThreeFormsStrictly) {
  using P = NavigatorDragPayload;
  struct Case {
    QString text;
    std::optional<P> expected;
  };
  const std::vector<Case> cases = {
      {"navsess:3f2b8c1e-9a4d-4e6f-8b21-7c5d0e9a1b34", P::session(kCard)},  // either case
      {"navsess:3F2B8C1E-9A4D-4E6F-8B21-7C5D0E9A1B34", P::session(kCard)},
      {"navsess:", std::nullopt},
      {"navsess:not-a-uuid", std::nullopt},
      {"navsess:{3f2b8c1e-9a4d-4e6f-8b21-7c5d0e9a1b34}", std::nullopt},
      {"navsess:3f2b8c1e9a4d4e6f8b217c5d0e9a1b34", std::nullopt},
      {"navsess:3f2b8c1e-9a4d-4e6f-8b21-7c5d0e9a1b34 ", std::nullopt},
      {"navsess:3f2b8c1e-9a4d-4e6f-8b21-7c5d0e9a1bzz", std::nullopt},
      {"navsess:3f2b8c1e-9a4d-4e6f-8b21-7c5d0e9a1b3", std::nullopt},  // 35 characters
      {"navwt:p1|/x", P::worktree("p1", "/x")},
      {"navwt:p1|/x|y", P::worktree("p1", "/x|y")},
      {"navwt:||p1|/x", P::worktree("p1", "/x")},  // empty parts left out
      {"navwt:p1||x", P::worktree("p1", "|x")},
      {"navwt:p1", std::nullopt},
      {"navwt:p", std::nullopt},
      // A NUL in the path: no file has one, and its resolved form would not come back the same.
      {QStringLiteral("navwt:p1|/.") + QChar(u'\0') + QStringLiteral("x"), std::nullopt},
      {"navwt:|/x", std::nullopt},
      {"navwt:p1|", std::nullopt},
      {"navwt:", std::nullopt},
      {"navproj:", std::nullopt},
      {"navproj:abc", P::project("abc")},
      {"navproj:a|b c", P::project("a|b c")},
      {"", std::nullopt},
      {"move:3F2B8C1E-9A4D-4E6F-8B21-7C5D0E9A1B34", std::nullopt},  // a cockpit card's drag
      {"NAVSESS:3F2B8C1E-9A4D-4E6F-8B21-7C5D0E9A1B34", std::nullopt},
      {"file:///home/someone/x", std::nullopt},
      {" navproj:abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(NavigatorDragPayload::fromRaw(c.text), c.expected);
  }
}

TEST(NavigatorDragPayloadTest, WorktreeTextCarriesTheResolvedPath) {
  const QString root = testenv::home() + "/repos";
  ASSERT_TRUE(QDir().mkpath(root + "/real/wt"));
  ASSERT_TRUE(QFile::link(root + "/real", root + "/link"));
  const QString real = QDir(root + "/real/wt").canonicalPath();

  const auto plain = NavigatorDragPayload::worktree("p1", real);
  EXPECT_EQ(plain.raw(), "navwt:p1|" + real);
  EXPECT_EQ(NavigatorDragPayload::fromRaw(plain.raw()), plain);

  const auto linked = NavigatorDragPayload::worktree("p1", root + "/link/wt");
  EXPECT_EQ(linked.raw(), "navwt:p1|" + real);
  const auto back = NavigatorDragPayload::fromRaw(linked.raw());
  ASSERT_TRUE(back);
  EXPECT_NE(*back, linked);
  EXPECT_EQ(back->asWorktree()->path, real);
}

}  // namespace
