#include <gtest/gtest.h>

#include "kit/paths.h"

TEST(PathsTest, LastPathComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"a//b//", "b"}, {"///", "/"}, {"name", "name"}, {"", ""}, {"/home/ana/w/api/", "api"}, {"/home/ana/w/api", "api"},
  };
  for (const auto& [path, last] : cases) EXPECT_EQ(Paths::lastPathComponent(QString::fromUtf8(path)), last) << path;
}
