// The sidebar's inline rename field opens on the whole name, selected, with its start in view
// when the field is narrower than the name.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "teams/view/teams_rename_field.h"

TEST(TeamsRenameField, OpensOnTheWholeNameSelectedFromItsStart) {
  QWidget host;
  host.resize(200, 40);
  auto* field = new TeamsRenameField(&host);
  field->setGeometry(0, 0, 60, 24);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  const QString name = QStringLiteral("repo-fork-of-the-colour-agent");
  field->start({false, QStringLiteral("s-1")}, name, 12);
  EXPECT_EQ(field->selectedText(), name);
  EXPECT_EQ(field->cursorPosition(), 0);
  QTest::keyClicks(field, "x");
  EXPECT_EQ(field->text(), QStringLiteral("x"));
}
