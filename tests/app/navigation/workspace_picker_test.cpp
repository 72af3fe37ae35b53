// The workspace chip, its picker and the flows behind them, over a real workspace store on a file
// of the temporary HOME: what the chip reads, which entries the picker offers, which choices
// switch and rescan, the two name sheets and the removal confirmation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "navigation/model/workspaces/navigator_workspace_flows.h"
#include "navigation/view/menus/navigator_name_sheet.h"
#include "navigation/view/workspaces/navigator_workspace_sheets.h"
#include "navigation/view/workspaces/workspace_chip.h"
#include "navigation/view/workspaces/workspace_picker.h"
#include "navigation_test_support.h"
#include "support/test_env.h"
#include "worktrees/workspace_store.h"

namespace {

AppWorkspace named(const QString& id, const QString& name) {
  AppWorkspace workspace;
  workspace.id = id;
  workspace.name = name;
  return workspace;
}

class WorkspacePickerTest : public navtest::NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    file = testenv::home() + QStringLiteral("/picker-") + QUuid::createUuid().toString(QUuid::Id128) + ".json";
    store = std::make_unique<WorkspaceStore>(file);
    flows = std::make_unique<NavigatorWorkspaceFlows>(*store, [this] { ++rescans; });
  }
  void TearDown() override {
    sheets.reset();
    flows.reset();
    NavigatorTest::TearDown();
  }
  void hold(const QList<AppWorkspace>& workspaces, const std::optional<QString>& activeId) {
    store->setWorkspaces(workspaces);
    store->setActiveId(activeId);
  }
  // The chip in a navigator-wide host, with the sheets presenting the flows.
  WorkspaceChip* showChip(int navigatorWidth = 260) {
    QWidget* window = host(navigatorWidth, 200);
    chip = new WorkspaceChip(*store, window);
    chip->setGeometry(4, 6, navigatorWidth - 8, WorkspaceChip::chipHeight);
    chip->onClick = [this] { flows->setShowWorkspacePicker(!flows->showWorkspacePicker()); };
    chip->show();
    sheets = std::make_unique<NavigatorWorkspaceSheets>(*store, *flows, window, chip, [navigatorWidth] {
      return double(navigatorWidth);
    });
    return chip;
  }
  WorkspacePicker* openPicker() {
    flows->setShowWorkspacePicker(true);
    WorkspacePicker* picker = sheets->picker();
    EXPECT_NE(picker, nullptr);
    if (picker) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
    }
    return picker;
  }
  static QStringList entries(WorkspacePicker* picker) {
    QStringList names;
    for (QAbstractButton* line : picker->findChildren<QAbstractButton*>())
      names << (line->isChecked() ? QStringLiteral("✓") : QString()) + line->objectName();
    return names;
  }

  QString file;
  std::unique_ptr<WorkspaceStore> store;
  std::unique_ptr<NavigatorWorkspaceFlows> flows;
  std::unique_ptr<NavigatorWorkspaceSheets> sheets;
  WorkspaceChip* chip = nullptr;
  int rescans = 0;
};

TEST_F(WorkspacePickerTest, ThePickerOffersWhatTheWorkspacesAllow) {
  struct Case {
    const char* name;
    QList<AppWorkspace> workspaces;
    std::optional<QString> activeId;
    QString chipTitle;
    QStringList entries;
  };
  const QString label = localized(QStringLiteral("Navigator Workspace Label"));
  const Case cases[] = {
      {"no workspace at all", {}, std::nullopt, label, {"Navigator New Workspace"}},
      {"exactly one", {named("a", "Alpha")}, QString("a"), "Alpha",
       {"✓ws:a", "Navigator New Workspace", "Navigator Rename Workspace"}},
      {"two, the second active", {named("a", "Alpha"), named("b", "Beta")}, QString("b"), "Beta",
       {"ws:a", "✓ws:b", "Navigator New Workspace", "Navigator Rename Workspace", "Navigator Remove Workspace"}},
      {"an active id that names none: the first stands in, unchecked", {named("a", "Alpha"), named("b", "Beta")},
       std::nullopt, "Alpha",
       {"ws:a", "ws:b", "Navigator New Workspace", "Navigator Rename Workspace", "Navigator Remove Workspace"}},
  };
  showChip();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hold(c.workspaces, c.activeId);
    EXPECT_EQ(chip->title(), c.chipTitle);
    WorkspacePicker* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(entries(picker), c.entries);
    flows->setShowWorkspacePicker(false);
    EXPECT_FALSE(sheets->picker());
  }
}

TEST_F(WorkspacePickerTest, OnlyAnotherWorkspaceSwitchesAndEverySwitchRescans) {
  showChip();
  hold({named("a", "Alpha"), named("b", "Beta")}, std::nullopt);
  // With no active id, the first row switches explicitly: it is set and written.
  QTest::mouseClick(openPicker()->findChild<QAbstractButton*>("ws:a"), Qt::LeftButton);
  EXPECT_FALSE(flows->showWorkspacePicker());
  EXPECT_EQ(store->activeId(), QString("a"));
  EXPECT_EQ(WorkspaceStore(file).activeId(), QString("a"));
  EXPECT_EQ(rescans, 1);
  // The active workspace's row only closes the picker.
  QTest::mouseClick(openPicker()->findChild<QAbstractButton*>("ws:a"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sheets->picker(); }, 5000));
  EXPECT_EQ(rescans, 1);
  QTest::mouseClick(openPicker()->findChild<QAbstractButton*>("ws:b"), Qt::LeftButton);
  EXPECT_EQ(store->activeId(), QString("b"));
  EXPECT_EQ(rescans, 2);
  EXPECT_TRUE(chip->title() == "Beta");
  // An id that has gone changes nothing but still rescans.
  flows->chooseWorkspace(QStringLiteral("gone"));
  EXPECT_EQ(store->activeId(), QString("b"));
  EXPECT_EQ(rescans, 3);
}

TEST_F(WorkspacePickerTest, ThePickerIsAtLeast200WideAndALongNameIsCutInTheMiddle) {
  for (const auto& [navigator, atLeast] : {std::pair{150, 200}, std::pair{400, 384}}) {
    SCOPED_TRACE(navigator);
    EXPECT_GE(WorkspacePicker::minimumWidthFor(navigator), atLeast);
    EXPECT_LE(WorkspacePicker::minimumWidthFor(navigator), navigator == 150 ? 200 : 384);
  }
  showChip(400);
  hold({named("a", "Alpha")}, QString("a"));
  EXPECT_GE(openPicker()->width(), 384);
  const QString head = QStringLiteral("head-") + QString(95, QLatin1Char('x'));
  const QString tail = QString(95, QLatin1Char('y')) + QStringLiteral("-tail");
  hold({named("a", head + tail)}, QString("a"));
  chip->resize(150, WorkspaceChip::chipHeight);
  const QString shown = chip->shownTitle();
  EXPECT_LT(shown.size(), 200);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("head-"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("-tail"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  EXPECT_EQ(chip->height(), WorkspaceChip::chipHeight) << "never wrapped";
}

TEST_F(WorkspacePickerTest, ANewWorkspaceTakesTheOneLineNameAndABlankOneKeepsTheSheet) {
  showChip();
  hold({named("a", "Alpha")}, QString("a"));
  QTest::mouseClick(openPicker()->findChild<QAbstractButton*>("Navigator New Workspace"), Qt::LeftButton);
  NavigatorNameSheet* sheet = sheets->newWorkspaceSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->field()->text(), store->suggestWorkspaceName());
  sheet->field()->selectAll();
  QTest::keyClicks(sheet->field(), QStringLiteral("   "));
  EXPECT_FALSE(sheet->confirmButton()->isEnabled());
  QTest::keyClick(sheet->field(), Qt::Key_Return);  // reaches the confirm, which ignores it
  EXPECT_EQ(sheets->newWorkspaceSheet(), sheet) << "the sheet stays open";
  EXPECT_EQ(store->workspaces().size(), 1);
  sheet->field()->selectAll();
  QTest::keyClicks(sheet->field(), QStringLiteral(" Gamma "));
  QTest::keyClick(sheet->field(), Qt::Key_Return);
  ASSERT_EQ(store->workspaces().size(), 2);
  EXPECT_EQ(store->active()->name, QStringLiteral("Gamma"));
  EXPECT_TRUE(flows->newWorkspaceDraft().isEmpty());
  EXPECT_FALSE(flows->showNewWorkspaceSheet());
  EXPECT_FALSE(sheets->newWorkspaceSheet());
  EXPECT_EQ(rescans, 1);
  // The next one is offered a fresh suggestion; a line break around a name goes too.
  flows->askNewWorkspace();
  EXPECT_EQ(flows->newWorkspaceDraft(), store->suggestWorkspaceName());
  flows->setNewWorkspaceDraft(QStringLiteral("\nEpsilon\t\n"));
  flows->createWorkspace();
  EXPECT_EQ(store->active()->name, QStringLiteral("Epsilon"));
  EXPECT_EQ(rescans, 2);
  flows->askNewWorkspace();
  QTest::keyClick(sheets->newWorkspaceSheet(), Qt::Key_Escape);
  EXPECT_FALSE(flows->showNewWorkspaceSheet());
  EXPECT_EQ(store->workspaces().size(), 3);
}

TEST_F(WorkspacePickerTest, ARenameDoesNotRescanAndEscapeClosesTheSheetForGood) {
  showChip();
  hold({named("a", "Alpha"), named("b", "Beta")}, QString("a"));
  QTest::mouseClick(openPicker()->findChild<QAbstractButton*>("Navigator Rename Workspace"), Qt::LeftButton);
  NavigatorNameSheet* sheet = sheets->renameWorkspaceSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->field()->text(), QStringLiteral("Alpha"));
  sheet->field()->selectAll();
  QTest::keyClicks(sheet->field(), QStringLiteral(" Delta "));
  QTest::keyClick(sheet->field(), Qt::Key_Return);
  EXPECT_EQ(store->active()->name, QStringLiteral("Delta"));
  EXPECT_FALSE(flows->renameWorkspaceId());
  EXPECT_FALSE(sheets->renameWorkspaceSheet());
  EXPECT_EQ(rescans, 0);

  flows->askRenameWorkspace(*store->active());
  QTest::keyClick(sheets->renameWorkspaceSheet(), Qt::Key_Escape);
  EXPECT_FALSE(flows->renameWorkspaceId());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sheets->renameWorkspaceSheet(); }, 5000));
  // A rename of a workspace that has gone changes nothing and still closes.
  flows->askRenameWorkspace(named("gone", "Gone"));
  flows->setRenameWorkspaceDraft(QStringLiteral("Other"));
  flows->confirmRenameWorkspace();
  EXPECT_FALSE(flows->renameWorkspaceId());
  EXPECT_EQ(store->workspaces()[0].name, QStringLiteral("Delta"));
  EXPECT_EQ(store->workspaces()[1].name, QStringLiteral("Beta"));
}

TEST_F(WorkspacePickerTest, RemovalGoesThroughTheConfirmationAndRescans) {
  showChip();
  hold({named("a", "Alpha"), named("b", "Beta")}, QString("a"));
  WorkspacePicker* picker = openPicker();
  hold({named("a", "Alpha"), named("b", "Beta")}, QString("b"));  // the picker keeps what it was built on
  QTest::mouseClick(picker->findChild<QAbstractButton*>("Navigator Remove Workspace"), Qt::LeftButton);
  ASSERT_TRUE(flows->removeWorkspaceTarget());
  EXPECT_EQ(flows->removeWorkspaceTarget()->id, QStringLiteral("a"));
  ConfirmationSheet* box = sheets->removeConfirmation();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton*>("cancel"));
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(flows->removeWorkspaceTarget());
  EXPECT_EQ(store->workspaces().size(), 2);
  EXPECT_EQ(rescans, 0);

  flows->askRemoveWorkspace(*store->active());
  sheets->removeConfirmation()->findChild<QPushButton*>("remove")->click();
  EXPECT_FALSE(flows->removeWorkspaceTarget());
  ASSERT_EQ(store->workspaces().size(), 1);
  EXPECT_EQ(store->workspaces()[0].id, QStringLiteral("a"));
  EXPECT_EQ(rescans, 1);
  EXPECT_FALSE(entries(openPicker()).contains(QStringLiteral("Navigator Remove Workspace")));
}

}  // namespace
