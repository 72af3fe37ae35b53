// The set-up the tests of the app's own windows share: the app's names and empty settings, no
// camera to find, English texts; at the end the settings window's dock presence is given back.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"

class ShellWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    QSettings().clear();
    qputenv("AMBREL_VIDEO_DEVICE_DIR", noVideoDevices_.path().toUtf8());
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }
  void TearDown() override {
    qunsetenv("AMBREL_VIDEO_DEVICE_DIR");
    DockPresence::release(DockPresence::Holder::settingsWindow);
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }

  QTemporaryDir noHelper_;
  QTemporaryDir noVideoDevices_;
};
