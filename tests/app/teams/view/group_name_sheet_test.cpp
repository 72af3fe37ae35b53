#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "groups/group_names.h"
#include "teams/view/group_name_sheet.h"
#include "groups/work_group_store.h"

namespace {

struct Presenter {
  QString name;
  int cancels = 0;
  int creates = 0;
  GroupNameSheet::Name binding() {
    return {[this] { return name; }, [this](const QString& text) { name = text; }};
  }
};

}  // namespace

TEST(GroupNameSheet, CreateFollowsTheOneLineNameButReturnAlwaysCalls) {
  QTemporaryDir folder;
  const WorkGroupStore groups(folder.path());
  Presenter presenter;
  presenter.name = "Vega";
  GroupNameSheet sheet({"api", "web"}, groups, presenter.binding(), [&] { ++presenter.cancels; }, [&] { ++presenter.creates; });
  EXPECT_EQ(sheet.subtitle(), "With api, web");
  EXPECT_EQ(sheet.field()->text(), "Vega");
  EXPECT_TRUE(sheet.createButton()->isEnabled());
  struct Case {
    const char* text;
    bool enabled;
  };
  for (const Case& c : {Case{"", false}, Case{" \t", false}, Case{"\n", false}, Case{"  Lyra ", true}}) {
    SCOPED_TRACE(c.text);
    sheet.field()->clear();
    sheet.field()->insert(QString::fromUtf8(c.text));  // as typed: the field reports the edit
    EXPECT_EQ(presenter.name, QString::fromUtf8(c.text)) << "the presenter keeps the name";
    EXPECT_EQ(sheet.createButton()->isEnabled(), c.enabled);
  }
  presenter.name = " \t";
  sheet.refresh();
  QTest::keyClick(sheet.field(), Qt::Key_Return);
  EXPECT_EQ(presenter.creates, 1) << "Return calls create whatever the field holds";
  sheet.cancelButton()->click();
  EXPECT_EQ(presenter.cancels, 1);
  GroupNameSheet empty({}, groups, presenter.binding(), [] {}, [] {});
  EXPECT_EQ(empty.subtitle(), "The team starts empty");
}

TEST(GroupNameSheet, ShuffleNeverProposesTheFieldsText) {
  QTemporaryDir folder;
  const WorkGroupStore groups(folder.path());
  Presenter presenter;
  // The text in the field counts as taken.
  presenter.name = "Lyra";
  GroupNameSheet sheet({}, groups, presenter.binding(), [] {}, [] {});
  sheet.shuffleButton()->click();
  EXPECT_NE(presenter.name, "Lyra");
  EXPECT_TRUE(GroupNames::pool().contains(presenter.name) || presenter.name.endsWith(" 2")) << presenter.name.toStdString();
  EXPECT_EQ(sheet.field()->text(), presenter.name);
}

// The proposed name comes selected, as does a shuffled one: the first key typed replaces it, and
// a field narrower than the name shows its start.
TEST(GroupNameSheet, TheProposalIsSelectedSoTypingReplacesIt) {
  QTemporaryDir folder;
  const WorkGroupStore groups(folder.path());
  Presenter presenter;
  presenter.name = "Andromeda Constellation Research Team";
  GroupNameSheet sheet({}, groups, presenter.binding(), [] {}, [] {});
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  sheet.activateWindow();
  sheet.field()->setFocus();
  EXPECT_EQ(sheet.field()->selectedText(), presenter.name);
  EXPECT_EQ(sheet.field()->cursorPosition(), 0) << "the start of the name in view";
  QTest::keyClicks(sheet.field(), "Orion");
  EXPECT_EQ(presenter.name, "Orion");

  sheet.shuffleButton()->click();
  EXPECT_EQ(sheet.field()->selectedText(), presenter.name);
  QTest::keyClicks(sheet.field(), "V");
  EXPECT_EQ(presenter.name, "V");
}
