// What the workbench desktop tests share: the real ambrel on a private 1600×900 X desktop (openbox
// and a tray host) with usage polling off in its settings file, git run with a throwaway identity,
// and the tray menu and a navigator row's menu used as a person would. Everything follows the
// process's HOME, the home of the app under test. Main thread of the test.
#pragma once

#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <chrono>

#include <gtest/gtest.h>

#include "support/app_process.h"
#include "support/desktop_session.h"

class WorkbenchDesktopRig : public ::testing::Test {
 public:
  // The app's settings file in this HOME.
  static QString settingsPath();

 protected:
  // Starts the desktop and its tray host and writes the settings every run gets; skips when the
  // desktop cannot run. A fixture that extends it returns when the test is skipped or has failed.
  void SetUp() override;
  void TearDown() override;
  // The fixture's own settings, written in SetUp beside those every run gets.
  virtual void addSettings(QSettings& settings) const { (void)settings; }

  // Clicks the tray icon until the menu says it opened (a click a busy machine delivers while the
  // app still settles can go unanswered: the icon is clicked again every 10 s, as a person would);
  // the menu's "menu_shown" line, or empty with a failure when there was no icon or no menu by
  // `deadline`.
  QString openTrayMenu(std::chrono::seconds deadline);
  // Where the navigator's newest rows line puts the row `name`, waiting for it until `deadline`;
  // invalid when none came.
  static QRect navigatorRow(const QString& name, std::chrono::seconds deadline);
  // Where the navigator's newest rows line puts the row of the card titled `title`, waiting for it
  // until `deadline`; invalid when none came.
  static QRect cardRow(const QString& title, std::chrono::seconds deadline);
  // A right click on the navigator's row `rowName`, then its menu's entry `key`. When the rows were
  // laid out anew under the click (a row the app added meanwhile), the menu may belong to another
  // row (it moved, or the menu has no such entry): it is closed and the row clicked again. False
  // when the row or a menu did not come, or five menus in a row were another row's.
  bool chooseFromRowMenu(const QString& rowName, const QString& key, std::chrono::seconds deadline);

  overlaytest::DesktopSession desktop_;
  overlaytest::AppProcess app_;
};

namespace workbenchrig {

// Runs git in `folder` with an identity of its own (the app's home may have none): its output
// (standard error included), or whether it succeeded.
QString gitOutput(const QString& folder, const QStringList& arguments);
bool gitSucceeds(const QString& folder, const QStringList& arguments);

}  // namespace workbenchrig
