// The broadcast sheet's list over hundreds of entries: widgets only for the rows on screen, reused
// as the list scrolls or changes, each showing and ticking its own card.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "cockpit/view/walkie_talkie_list_view.h"
#include "cockpit/view/walkie_talkie_row_view.h"

namespace {

using Entry = WalkieTalkieListView::Entry;

bool eventually(const std::function<bool()>& holds) { return QTest::qWaitFor(holds, 30000); }

// A scrolling area like the sheet's, the list under a header block, with `rows` cards in folders of 20.
class WalkieTalkieListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scroll.setWidgetResizable(true);
    scroll.resize(400, 500);
    auto* content = new QWidget;
    auto* blocks = new QVBoxLayout(content);
    blocks->addSpacing(120);
    list = new WalkieTalkieListView(&scroll, content);
    list->onToggle = [this](const QUuid& id) { toggled.append(id); };
    blocks->addWidget(list);
    blocks->addStretch(1);
    scroll.setWidget(content);
    scroll.show();
    // The scrolling area, not a row, holds the keyboard: a row that has it stays placed.
    scroll.setFocus();
  }

  static QList<Entry> entries(int rows, const QString& prefix = QStringLiteral("card")) {
    QList<Entry> made{Entry{Entry::Kind::project, {}, QStringLiteral("Project"), {}}};
    for (int index = 0; index < rows; ++index) {
      if (index % 20 == 0) made.append(Entry{Entry::Kind::folder, {}, QStringLiteral("folder %1").arg(index / 20), {}});
      made.append(Entry{Entry::Kind::row, ids.value(index), QStringLiteral("%1 %2").arg(prefix).arg(index),
                        index % 3 ? QStringLiteral("Project · folder") : QString()});
    }
    return made;
  }
  // The rows that have a widget now, by their index in `ids`.
  QList<int> placed() const {
    QList<int> found;
    for (int index = 0; index < ids.size(); ++index)
      if (list->rowView(ids[index])) found.append(index);
    return found;
  }
  // Lets the scrolling area take the list's height.
  void settle() {
    ASSERT_TRUE(eventually([&] {
      return scroll.verticalScrollBar()->maximum() >= list->height() - scroll.viewport()->height() &&
             list->rowView(ids.first()) && list->rowView(ids.first())->isVisible();
    }));
  }

  static inline QList<QUuid> ids = [] {
    QList<QUuid> made;
    for (int index = 0; index < 400; ++index) made.append(QUuid::createUuid());
    return made;
  }();
  QScrollArea scroll;
  WalkieTalkieListView* list = nullptr;
  QList<QUuid> toggled;
};

TEST_F(WalkieTalkieListViewTest, OnlyTheRowsOnScreenHaveWidgetsAndEachShowsItsOwnCard) {
  list->present(entries(400), {ids[1]});
  settle();
  EXPECT_EQ(list->listedTexts().size(), 1 + 20 + 400) << "every entry is listed, on screen or not";
  EXPECT_EQ(list->listedTexts().value(2), "card 0");
  EXPECT_EQ(list->listedTexts().value(22), "  folder 1");
  const QList<int> first = placed();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.first(), 0);
  EXPECT_LT(first.size(), 60) << "a band of the screen, not the list";
  EXPECT_GT(list->height(), 400 * 30) << "the list is as tall as all its rows";

  // Each placed widget stands where its row is, tells its own card, and ticks by the selection.
  int previousBottom = -1;
  for (const int index : first) {
    WalkieTalkieRowView* view = list->rowView(ids[index]);
    EXPECT_EQ(view->id(), ids[index]);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("card %1").arg(index));
    EXPECT_EQ(view->subtitleLabel()->isHidden(), index % 3 == 0) << index;
    EXPECT_EQ(view->checkBox()->isChecked(), index == 1) << index;
    EXPECT_GT(view->y(), previousBottom) << "rows do not overlap: " << index;
    EXPECT_EQ(view->height(), view->sizeHint().height()) << "the measured height is the row's own: " << index;
    previousBottom = view->geometry().bottom();
  }

  // Scrolled to the end, the last rows take widgets from the pool; the first give theirs back.
  const int made = list->rowViewsMade();
  scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
  const QList<int> last = placed();
  ASSERT_FALSE(last.isEmpty());
  EXPECT_EQ(last.last(), 399);
  EXPECT_FALSE(last.contains(0));
  EXPECT_LE(list->rowViewsMade(), std::max(first.size(), last.size()) + 1) << "the pool is as large as the largest band";
  EXPECT_LT(made, 60);
  WalkieTalkieRowView* lastView = list->rowView(ids[399]);
  EXPECT_EQ(lastView->titleLabel()->text(), "card 399");
  EXPECT_TRUE(scroll.viewport()->rect().intersects(QRect(lastView->mapTo(scroll.viewport(), QPoint()), lastView->size())));

  // A click on a reused widget ticks the card it shows now.
  QTest::mouseClick(lastView, Qt::LeftButton, {}, QPoint(lastView->width() - 4, lastView->height() / 2));
  EXPECT_EQ(toggled, QList<QUuid>{ids[399]});
  QTest::mouseClick(lastView->checkBox(), Qt::LeftButton);
  EXPECT_EQ(toggled.size(), 2);
  EXPECT_EQ(toggled.last(), ids[399]);
  EXPECT_FALSE(lastView->checkBox()->isChecked()) << "the box shows the selection, which the owner changes";
  list->present(entries(400), {ids[399]});
  EXPECT_TRUE(lastView->checkBox()->isChecked());
}

TEST_F(WalkieTalkieListViewTest, ARowOnScreenKeepsItsWidgetWhenTheListChanges) {
  list->present(entries(400), {});
  settle();
  QList<QObject*> gone;
  QObject watching;  // ends the watch before `gone` goes, as the fixture destroys the widgets later
  for (WalkieTalkieRowView* view : list->findChildren<WalkieTalkieRowView*>())
    QObject::connect(view, &QObject::destroyed, &watching, [&gone, view] { gone.append(view); });

  // Narrowed to the first 5 rows, back to all, then renamed: the rows on screen before and after
  // each change keep their widgets.
  const struct {
    const char* name;
    QList<Entry> shown;
    int listed;
  } steps[] = {{"narrowed", entries(5), 1 + 1 + 5}, {"widened", entries(400), 1 + 20 + 400}, {"renamed", entries(400, "job"), 421}};
  for (const auto& step : steps) {
    QHash<QUuid, WalkieTalkieRowView*> before;
    for (const int index : placed()) before.insert(ids[index], list->rowView(ids[index]));
    list->present(step.shown, {});
    EXPECT_EQ(list->listedTexts().size(), step.listed) << step.name;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      if (WalkieTalkieRowView* now = list->rowView(it.key())) {
        EXPECT_EQ(now, it.value()) << step.name;
      }
    }
    EXPECT_EQ(placed().first(), 0) << step.name;
  }
  EXPECT_EQ(list->rowView(ids[0])->titleLabel()->text(), "job 0") << "a kept widget shows the new title";
  EXPECT_TRUE(gone.isEmpty()) << "the pool destroys no widget";
  EXPECT_FALSE(list->rowView(ids[300]));

  // No entries: the empty line alone.
  list->present({}, {});
  EXPECT_TRUE(placed().isEmpty());
  EXPECT_FALSE(list->emptyLabel()->isHidden());
  EXPECT_TRUE(list->listedTexts().isEmpty());
}

TEST_F(WalkieTalkieListViewTest, TheKeyboardWalksTheRowsInOrderAndKeepsItsRowWhenScrolledAway) {
  QPushButton anchor(QStringLiteral("anchor"), scroll.widget());
  list->setTabAnchor(&anchor);
  list->present(entries(400), {});
  settle();
  scroll.activateWindow();
  ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == &scroll; }));

  // Scrolled down and back, widgets were reused out of order: Tab still goes top to bottom.
  scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum() / 2);
  scroll.verticalScrollBar()->setValue(0);
  anchor.setFocus();
  for (int index = 0; index < 4; ++index) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(list->rowView(ids[index])) << index;
    EXPECT_EQ(QApplication::focusWidget(), list->rowView(ids[index])->checkBox()) << index;
  }

  // The row holding the keyboard keeps its widget, and the keyboard, while scrolled far away.
  WalkieTalkieRowView* focused = list->rowView(ids[3]);
  scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
  EXPECT_EQ(list->rowView(ids[3]), focused);
  EXPECT_EQ(QApplication::focusWidget(), focused->checkBox());
  EXPECT_TRUE(list->rowView(ids[399]));
}

}  // namespace
