// A view of a card's terminal over a real pseudo-terminal: drops typed through the card
// terminal's write path, and local selection while the program reports the mouse.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QBuffer>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QUuid>

#include "card/view/focus_aware_terminal_view.h"
#include "support/card_fixture.h"
#include "kit/toaster.h"
#include "support/test_env.h"

namespace {

class FocusAwareTerminalViewTest : public CardFixture {
 protected:
  // A drag entering the terminal; answers whether the view accepted it. Qt hands a drop only to a
  // widget that accepted the drag's entry, so every drop below follows one.
  static bool dragEnter(QWidget* view, const QMimeData& data) {
    QDragEnterEvent event(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
    return event.isAccepted();
  }
  static bool drop(QWidget* view, const QMimeData& data) {
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
    return event.isAccepted();
  }
  static std::unique_ptr<QMimeData> files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
  }
  static void mouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
  }
};

TEST_F(FocusAwareTerminalViewTest, DropsAreTypedThroughTheWritePath) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  FocusAwareTerminalView shown(*card->terminal());
  FocusAwareTerminalView* view = &shown;

  const QString path = folder_ + QStringLiteral("/My File (1).txt");
  auto file = files({path});
  EXPECT_TRUE(dragEnter(view, *file));
  EXPECT_TRUE(card->dropHovering());
  EXPECT_TRUE(drop(view, *file));
  EXPECT_FALSE(card->dropHovering()) << "the drop ends the hover";
  const QByteArray typed = (folder_ + QStringLiteral("/My\\ File\\ \\(1\\).txt ")).toUtf8();
  EXPECT_EQ(inputBeforeMarker(*card), typed);

  // Refused drops type nothing: a card drag passes over, a path with a tab is unsupported.
  auto cardDrag = std::make_unique<QMimeData>();
  cardDrag->setText(QStringLiteral("move:") + QUuid::createUuid().toString(QUuid::WithoutBraces));
  EXPECT_FALSE(dragEnter(view, *cardDrag));
  EXPECT_FALSE(card->dropHovering());
  EXPECT_FALSE(drop(view, *cardDrag));
  EXPECT_FALSE(Toaster::shared().current()) << "a card drag is no error";
  auto tabbed = files({folder_ + QStringLiteral("/a\tb")});
  EXPECT_TRUE(dragEnter(view, *tabbed)) << "a local file is accepted while hovering";
  EXPECT_FALSE(drop(view, *tabbed));
  ASSERT_TRUE(Toaster::shared().current());
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::error);
  EXPECT_EQ(inputBeforeMarker(*card), typed + '\x01') << "nothing typed for either";

  // An image becomes a PNG shot whose quoted path is typed.
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  auto picture = std::make_unique<QMimeData>();
  picture->setData(QStringLiteral("image/png"), png);
  EXPECT_TRUE(dragEnter(view, *picture));
  EXPECT_TRUE(drop(view, *picture));
  const auto afterImage = inputBeforeMarker(*card);
  ASSERT_TRUE(afterImage);
  const QString shot = QString::fromUtf8(afterImage->mid(typed.size() + 2));
  EXPECT_TRUE(shot.startsWith(testenv::home() + QStringLiteral("/.ambrel/shots/drop-"))) << shot.toStdString();
  ASSERT_TRUE(shot.endsWith(QStringLiteral(".png ")));
  QImage stored;
  EXPECT_TRUE(stored.load(shot.chopped(1), "PNG"));
  card->stop();
}

TEST_F(FocusAwareTerminalViewTest, LocalSelectionWhileTheProgramReportsTheMouse) {
  CardTerminal terminal;
  FocusAwareTerminalView view(terminal);
  view.resize(640, 400);
  view.show();
  QByteArray lines;
  for (int i = 0; i < 200; ++i) lines += "line " + QByteArray::number(i) + "\r\n";
  view.surface().feed(lines);
  view.surface().feed(QByteArray("\x1b[?1000h"));  // the program asks for mouse reports
  ASSERT_TRUE(view.allowMouseReporting());
  const QPoint middle(320, 200);

  // A click without a selection gives the mouse back to the program at release.
  mouse(&view, QEvent::MouseButtonPress, middle, Qt::LeftButton);
  EXPECT_TRUE(view.localSelectionMode());
  EXPECT_FALSE(view.allowMouseReporting());
  mouse(&view, QEvent::MouseButtonRelease, middle, Qt::NoButton);
  EXPECT_FALSE(view.localSelectionMode());
  EXPECT_TRUE(view.allowMouseReporting());

  QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));
  // Dragging to the top edge selects and scrolls toward older lines.
  mouse(&view, QEvent::MouseButtonPress, middle, Qt::LeftButton);
  mouse(&view, QEvent::MouseMove, QPoint(100, 5), Qt::LeftButton);
  EXPECT_TRUE(view.edgeScrolling());
  EXPECT_TRUE(view.hasSelection());
  ASSERT_TRUE(eventually([&] { return view.scrollOffset() >= 3; }));
  mouse(&view, QEvent::MouseMove, middle, Qt::LeftButton);
  EXPECT_FALSE(view.edgeScrolling()) << "away from the edges the scrolling stops";

  // One wheel event may reach the program while the local selection holds the mouse.
  view.liberarRodaPorUmEvento();
  EXPECT_TRUE(view.allowMouseReporting());
  waitFor([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_FALSE(view.allowMouseReporting());

  mouse(&view, QEvent::MouseButtonRelease, middle, Qt::NoButton);
  ASSERT_TRUE(view.hasSelection());
  EXPECT_FALSE(view.selectedText().isEmpty());
  if (QGuiApplication::clipboard()->supportsSelection()) {
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), view.selectedText())
        << "a released selection is the primary selection";
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied before")) << "the clipboard keeps its text";
  EXPECT_TRUE(view.localSelectionMode()) << "stays local while the selection lasts";
  view.clearSelection();
  EXPECT_FALSE(view.localSelectionMode());
  EXPECT_TRUE(view.allowMouseReporting());
}

}  // namespace
