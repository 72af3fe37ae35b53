// A temporary HOME with the fake agent planted at ~/.local/bin/claude, the app's helpers folder
// pointed at the build's, and helpers to read what the fake recorded.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "sessions/cockpit_session.h"

class CardFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<CockpitSession> makeCard(CockpitSession::Creation creation);
  // Starts and waits until the fake has written its record.
  bool startAndWaitForAgent(CockpitSession& card);

  static QString fakePath();
  static QJsonObject record(pid_t pid);
  static QString environmentValue(const QJsonObject& record, const QString& name, bool* present = nullptr);
  static QByteArray input(pid_t pid);
  static QStringList ledgerPids();
  // Gone or a zombie no longer: reaped.
  static bool reaped(pid_t pid);
  static QString screenText(CockpitSession& card);

  QString folder_;
};
