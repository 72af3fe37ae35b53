// A temporary HOME with the fake agent (CardFixture) and a real cockpit store whose folder
// chooser answers from a queue; shell cards run the real login shell.
#pragma once

#include <QJsonArray>
#include <QStringList>
#include <memory>

#include "cockpit/cockpit_store.h"
#include "support/card_fixture.h"
#include "support/view_stores.h"

class CockpitFixture : public CardFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<CockpitStore> makeStore();
  CockpitSession* openShell(CockpitStore& store, const QString& folder);
  // An agent card (supervisor off) in $HOME/w/<name>, once its fake agent has greeted.
  CockpitSession* openAgent(CockpitStore& store, const QString& name);
  // $HOME/w/<name>, created.
  static QString folder(const QString& name);
  // The "slots" of ~/.ambrel/cockpit.json.
  static QJsonArray writtenSlots();
  static QStringList writtenNames();
  static QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

  QStringList pickedFolders;
  // What the cockpit views made in a test read beside the store.
  TestViewStores viewStores;
};
