// A usage store with both providers off and providers that send nothing, for the views' tests.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <memory>

#include "usage/usage_store.h"

class UsageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    QSettings().setValue(UsageStore::kClaudeEnabledKey, false);
    QSettings().setValue(UsageStore::kCursorEnabledKey, false);
    usage = std::make_unique<UsageStore>(UsageStore::Seams::inert());
  }
  std::unique_ptr<UsageStore> usage;
};
