// Windows shown without a title take the app's display name; titled windows and popups keep theirs.
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "kit/widgets/default_window_title.h"

TEST(DefaultWindowTitle, AnUntitledWindowTakesTheDisplayNameATitledOneKeepsItsOwn) {
  std::unique_ptr<DefaultWindowTitle> filter(DefaultWindowTitle::install(nullptr, QStringLiteral("Ambrel")));
  struct Case {
    const char* title;
    const char* shown;
  };
  for (const Case& c : {Case{"", "Ambrel"}, Case{"Settings", "Settings"}}) {
    QDialog sheet;
    sheet.setWindowTitle(QString::fromLatin1(c.title));
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), QString::fromLatin1(c.shown));
  }
  QMenu popup;
  popup.addAction(QStringLiteral("entry"));
  popup.popup(QPoint(0, 0));
  EXPECT_TRUE(popup.windowTitle().isEmpty());
  QWidget child;
  auto* inner = new QWidget(&child);
  child.show();
  EXPECT_TRUE(inner->windowTitle().isEmpty()) << "only windows";
}
