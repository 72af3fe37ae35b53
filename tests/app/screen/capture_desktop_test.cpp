// Captures on a real X desktop (Xvfb, openbox, xcompmgr): a window of another program showing a
// known pattern, with a toast and a panel of ours over it, comes out pixel for pixel, with our
// windows left out unless kept; the scale sets the pixel size; drag select's rectangle is captured as
// the pattern beneath it. This test program runs itself on the desktop twice over: once as that
// other program ("pattern") and once as the app taking the captures ("capture", "dragselect").
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <iostream>

#include "kit/toaster.h"
#include "platform/x11/view/capture_window_hider.h"
#include "kit/widgets/floating_panel.h"
#include "platform/x11/compositor_watch.h"
#include "screen/view/drag_select_controller.h"
#include "gestures/hud_scale.h"
#include "gestures/view/gesture_hud_controller.h"
#include "gestures/view/gesture_hud_view.h"
#include "support/desktop_session.h"
#include "kit/app_screen.h"
#include "screen/capture_service.h"
#include "shell/app_hooks.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

const QColor kPanelColour(200, 30, 160);

// A panel of ours in one flat colour.
class ColourPanel : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kPanelColour); }
};

QImage pattern(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, ((x / 8 + y / 8) % 2) ? 230 : 20, (x ^ y) & 255));
  return image;
}

QRect rectFrom(const QString& text) {
  const QStringList n = text.split(u',');
  return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
}

std::optional<QImage> captured(const QRectF& rect, const QSet<quint64>& keep) {
  std::optional<std::optional<QImage>> result;
  CaptureService::captureRegion(rect, keep, [&](std::optional<QImage> image) { result = image; });
  testenv::waitUntil([&] { return result.has_value(); });
  return result ? *result : std::nullopt;
}

// The other program: the pattern in a frameless window at a place of its own choosing.
TEST(CaptureDesktopChild, Pattern) {
  if (qgetenv("AMBREL_CAPTURE_CHILD") != "pattern") GTEST_SKIP() << "run by CaptureDesktop";
  const QRect where = rectFrom(qEnvironmentVariable("CAPTURE_WINDOW"));
  QWidget window;
  window.setWindowTitle(QStringLiteral("capture-pattern"));
  window.setWindowFlags(Qt::FramelessWindowHint);
  const QImage image = pattern(where.size());
  QPalette palette;
  palette.setBrush(QPalette::Window, QPixmap::fromImage(image));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.setGeometry(where);
  window.show();
  testenv::waitUntil([] { return false; }, std::chrono::seconds(120));
}

// The app: a toast and a panel over the pattern, then the captures.
TEST(CaptureDesktopChild, Capture) {
  if (qgetenv("AMBREL_CAPTURE_CHILD") != "capture") GTEST_SKIP() << "run by CaptureDesktop";
  // The toast panel and the window hider, as the app installs them.
  AppHooks::install();
  const QString out = qEnvironmentVariable("CAPTURE_OUT");
  const QRectF region = QRectF(rectFrom(qEnvironmentVariable("CAPTURE_REGION")));
  const int screenX = qEnvironmentVariableIntValue("CAPTURE_SCREEN_X");
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().x() == screenX)
      QSettings().setValue(AppScreen::kDisplayKey, static_cast<qint64>(AppScreen::displayID(screen)));
  ASSERT_EQ(AppScreen::current()->geometry().x(), screenX);
  const QPoint origin = AppScreen::current()->geometry().topLeft();
  if (qEnvironmentVariableIsSet("CAPTURE_SIZE_ONLY")) {
    const std::optional<QImage> image = captured(QRectF(10, 10, 100.7, 50), {});
    ASSERT_TRUE(image);
    std::cout << "size " << image->width() << "x" << image->height() << std::endl;
    return;
  }
  Toaster::shared().show(QStringLiteral("A toast over the pattern"), Toaster::Style::info, 60);
  ColourPanel panel;
  panel.setWindowTitle(QStringLiteral("capture-panel"));
  FloatingPanel::configure(&panel);
  panel.setGeometry(QRect(origin + region.toRect().center() - QPoint(100, 60), QSize(200, 120)));
  FloatingPanel::orderFront(&panel);
  // Shown and painted, toast slid in.
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(1500));
  const std::optional<QImage> plain = captured(region, {});
  ASSERT_TRUE(plain);
  plain->save(out + QStringLiteral("/plain.png"));
  EXPECT_TRUE(panel.isVisible());  // shown again afterwards
  const std::optional<QImage> kept = captured(region, {static_cast<quint64>(panel.winId())});
  ASSERT_TRUE(kept);
  kept->save(out + QStringLiteral("/kept.png"));
  // How long the server takes to show what lies beneath a hidden window.
  CaptureWindowHider hider;
  QScreen* screen = AppScreen::current();
  const QPoint probe = panel.geometry().center();
  QElapsedTimer clock;
  clock.start();
  hider.hideAllBut({});
  qint64 settled = -1;
  while (clock.elapsed() < 2000) {
    QCoreApplication::processEvents();
    const QImage pixel = screen->grabWindow(0, probe.x(), probe.y(), 1, 1).toImage();
    if (!pixel.isNull() && pixel.pixelColor(0, 0) != kPanelColour) {
      settled = clock.elapsed();
      break;
    }
  }
  hider.restore();
  std::cout << "settle " << settled << " ms" << std::endl;
}

// The app's drag select: presented, then the capture of the chosen rectangle right after the
// completion, as frame select's options card would take it.
TEST(CaptureDesktopChild, DragSelect) {
  if (qgetenv("AMBREL_CAPTURE_CHILD") != "dragselect") GTEST_SKIP() << "run by CaptureDesktop";
  AppHooks::install();
  const QString out = qEnvironmentVariable("CAPTURE_OUT");
  DragSelectController drag;
  drag.composited = [] { return CompositorWatch::shared().isActive(); };
  drag.captureStill = [](std::function<void(std::optional<QImage>)> done) { CaptureService::captureScreen({}, std::move(done)); };
  std::optional<std::optional<QRectF>> result;
  drag.present([&](std::optional<QRectF> rect) { result = rect; });
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }, std::chrono::seconds(90)));
  ASSERT_TRUE(*result);
  const QRectF rect = **result;
  const std::optional<QImage> image = captured(rect, {});
  ASSERT_TRUE(image);
  image->save(out + QStringLiteral("/dragged.png"));
  std::cout << "rect " << rect.x() << "," << rect.y() << "," << rect.width() << "," << rect.height() << std::endl;
}

// The gesture HUD over the pattern, captured with "Hide HUD on Screen Share" on and then off.
TEST(CaptureDesktopChild, HUD) {
  if (qgetenv("AMBREL_CAPTURE_CHILD") != "hud") GTEST_SKIP() << "run by CaptureDesktop";
  AppHooks::install();
  const QString out = qEnvironmentVariable("CAPTURE_OUT");
  HUDScale scale;
  GestureHUDController hud(&scale);
  CaptureService::setAlwaysKept(&hud, [&hud] { return hud.keptWindows(); });
  hud.show(nullptr, nullptr, false, true);
  // Mapped and painted before the first grab.
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(2000));
  const QRect card = GestureHUDView::cardRect(scale.value()).toAlignedRect().translated(hud.panel()->pos());
  hud.setHideOnScreenShare(false);
  const std::optional<QImage> shown = captured(QRectF(card), {});
  ASSERT_TRUE(shown);
  shown->save(out + QStringLiteral("/hud-shown.png"));
  hud.setHideOnScreenShare(true);
  const std::optional<QImage> hidden = captured(QRectF(card), {});
  ASSERT_TRUE(hidden);
  hidden->save(out + QStringLiteral("/hud-hidden.png"));
  EXPECT_TRUE(hud.isPanelVisible());  // back after the capture
  CaptureService::setAlwaysKept(&hud, nullptr);
  std::cout << "card " << card.x() << "," << card.y() << "," << card.width() << "," << card.height() << std::endl;
}

class CaptureDesktop : public ::testing::Test {
 protected:
  // The desktop (with xcompmgr when `composited`) and the pattern window at `window` (global).
  void startPattern(const QRect& window, bool composited = true) {
    const QString why = desktop.start(1280, 800);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    if (composited) desktop.launch(QStringLiteral("xcompmgr"), {});
    QProcessEnvironment pattern;
    pattern.insert("AMBREL_CAPTURE_CHILD", "pattern");
    pattern.insert("CAPTURE_WINDOW", QStringLiteral("%1,%2,%3,%4").arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height()));
    desktop.launch(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaptureDesktopChild.Pattern"}, pattern);
    const QString id = desktop.findWindow(QStringLiteral("capture-pattern"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(testenv::waitUntil([&] { return desktop.geometry(id) == window; }))
        << "the pattern is at " << desktop.geometry(id).value_or(QRect()).x() << "," << desktop.geometry(id).value_or(QRect()).y();
  }
  // A child test of this program on the desktop, with `extra` set and CAPTURE_OUT the output folder.
  void startChild(QProcess& child, const QString& filter, const QProcessEnvironment& extra) {
    QProcessEnvironment env = desktop.environment();
    env.insert("CAPTURE_OUT", out.path());
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  }
  // Waits for the child's end; its standard output.
  QString finishChild(QProcess& child) {
    EXPECT_TRUE(child.waitForFinished(120000));
    const QString text = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << text.toStdString() << child.readAllStandardError().toStdString();
    return text;
  }
  // The pattern in `window`, then the child test `filter` run to its end.
  void runChild(const QRect& window, const QString& filter, const QProcessEnvironment& extra, QString* output) {
    startPattern(window);
    if (HasFatalFailure() || IsSkipped()) return;
    QProcess child;
    startChild(child, filter, extra);
    *output = finishChild(child);
  }
  // The pattern window at `window` (global), the captures of `region` (local to the screen at x).
  void run(const QRect& window, const QRect& region, int screenX, QString* output = nullptr,
           const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = extra;
    env.insert("AMBREL_CAPTURE_CHILD", "capture");
    env.insert("CAPTURE_SCREEN_X", QString::number(screenX));
    env.insert("CAPTURE_REGION", QStringLiteral("%1,%2,%3,%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height()));
    QString text;
    runChild(window, QStringLiteral("CaptureDesktopChild.Capture"), env, &text);
    if (output) *output = text;
  }
  // ImageMagick's count of differing pixels.
  QString differing(const QString& a, const QString& b) {
    QProcess compare;
    compare.start(QStringLiteral("compare"), {"-metric", "AE", a, b, "null:"});
    compare.waitForFinished(30000);
    return QString::fromUtf8(compare.readAllStandardError()).trimmed();
  }

  DesktopSession desktop;
  QTemporaryDir out;
};

TEST_F(CaptureDesktop, OurWindowsAreLeftOutUnlessKept) {
  const QRect window(200, 0, 1080, 700);  // under the toast's corner too
  const QRect region(260, 40, 1000, 600);
  QString output;
  run(window, region, 0, &output);
  if (HasFatalFailure() || IsSkipped()) return;
  const QString expected = out.path() + QStringLiteral("/expected.png");
  pattern(window.size()).copy(region.translated(-window.topLeft())).save(expected);
  EXPECT_EQ(differing(expected, out.path() + QStringLiteral("/plain.png")), QStringLiteral("0"));
  const QImage kept(out.path() + QStringLiteral("/kept.png"));
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept.pixelColor(kept.width() / 2, kept.height() / 2), kPanelColour);
  std::cout << output.section(QStringLiteral("settle "), 1).section(u'\n', 0, 0).prepend("settle: ").toStdString()
            << std::endl;
}

TEST_F(CaptureDesktop, ScaleTwoTruncatesThePixelSize) {
  QProcessEnvironment extra;
  extra.insert("QT_SCALE_FACTOR", "2");
  extra.insert("CAPTURE_SIZE_ONLY", "1");
  QString output;
  run(QRect(0, 0, 400, 300), QRect(10, 10, 100, 50), 0, &output, extra);
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_TRUE(output.contains(QStringLiteral("size 201x100"))) << output.toStdString();
}

// Without a compositor the panel shows the dimmed still of the screen and takes the drag; the shot
// taken right after the completion is the pattern beneath, pixel for pixel.
TEST_F(CaptureDesktop, DragSelectGivesTheRectangleAndTheShotBeneathIt) {
  const QRect window(0, 0, 1280, 800);
  startPattern(window, false);
  if (HasFatalFailure() || IsSkipped()) return;
  QProcess child;
  QProcessEnvironment extra;
  extra.insert("AMBREL_CAPTURE_CHILD", "dragselect");
  startChild(child, QStringLiteral("CaptureDesktopChild.DragSelect"), extra);
  ASSERT_TRUE(child.waitForStarted(30000));
  const QString panel = desktop.findWindow(QStringLiteral("Ambrel Drag Select"));
  ASSERT_FALSE(panel.isEmpty()) << desktop.describe().toStdString();
  EXPECT_EQ(desktop.geometry(panel), window);
  // The still under the 0.28 dimming: about 0.72 of the pattern.
  const QImage expectedAll = ::pattern(window.size());
  QImage shown;
  const QPoint probe(640, 500);
  ASSERT_TRUE(testenv::waitUntil([&] {
    shown = desktop.screenshot();
    if (shown.isNull()) return false;
    const QColor seen = shown.pixelColor(probe), below = expectedAll.pixelColor(probe);
    return std::abs(seen.red() - below.red() * 0.72) <= 3 && std::abs(seen.green() - below.green() * 0.72) <= 3 &&
           std::abs(seen.blue() - below.blue() * 0.72) <= 3;
  })) << shown.pixelColor(probe).name().toStdString() << " over " << expectedAll.pixelColor(probe).name().toStdString();
  desktop.run("xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180", "mousemove", "300",
                          "250", "mouseup", "1"});
  const QString text = finishChild(child);
  EXPECT_TRUE(text.contains(QStringLiteral("rect 100,100,200,150"))) << text.toStdString();
  const QString expected = out.path() + QStringLiteral("/expected-drag.png");
  expectedAll.copy(QRect(100, 100, 200, 150)).save(expected);
  EXPECT_EQ(differing(expected, out.path() + QStringLiteral("/dragged.png")), QStringLiteral("0"));
}

// With the setting on, a capture of the HUD's place shows what lies beneath it; off, the HUD.
TEST_F(CaptureDesktop, TheHUDStaysOutOfOurCapturesUnlessTheSettingIsOff) {
  // Short of the screen's height, so the window manager does not raise it as a full-screen window.
  const QRect window(0, 0, 1280, 780);
  QString output;
  QProcessEnvironment extra;
  extra.insert("AMBREL_CAPTURE_CHILD", "hud");
  runChild(window, QStringLiteral("CaptureDesktopChild.HUD"), extra, &output);
  if (HasFatalFailure() || IsSkipped()) return;
  const QRect card = rectFrom(output.section(QStringLiteral("card "), 1).section(u'\n', 0, 0));
  ASSERT_FALSE(card.isEmpty()) << output.toStdString();
  const QString expected = out.path() + QStringLiteral("/expected-hud.png");
  ::pattern(window.size()).copy(card).save(expected);
  EXPECT_EQ(differing(expected, out.path() + QStringLiteral("/hud-hidden.png")), QStringLiteral("0"));
  EXPECT_NE(differing(expected, out.path() + QStringLiteral("/hud-shown.png")), QStringLiteral("0"));
}

}  // namespace
