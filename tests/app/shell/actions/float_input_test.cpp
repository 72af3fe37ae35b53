// Typing into the floated session over stand-ins for the capture, the text recognition and the
// typing: a region's text waits unsent in the float, a blank region only gives the float the
// keyboard, a failed capture says so, and the kept windows are taken when the rectangle arrives.
#include <gtest/gtest.h>

#include "kit/localization_manager.h"
#include "shell/actions/float_input.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

struct Float {
  std::optional<QUuid> floated = QUuid::createUuid();
  bool hasTarget = true;
  bool typingWorks = true;
  std::optional<QImage> image = QImage(40, 20, QImage::Format_RGB32);
  QString recognized;
  QSet<quint64> kept = {11, 22};
  int focused = 0;
  QList<QSet<quint64>> keptAtCapture;
  QStringList typed;  // text, then "confirm"/"enter" flags

  FloatInput::Seams seams() {
    return {[this] { return floated; },
            [this](const QUuid& card) -> std::optional<AgentTarget> {
              if (!hasTarget) return std::nullopt;
              return AgentTarget{card.toString(), QStringLiteral("float"), QString(), AgentTarget::Route::cockpit(card), {}};
            },
            [this] { ++focused; }, [this] { return kept; },
            [this](const QRectF&, const QSet<quint64>& keep, FloatInput::ImageHandler done) {
              keptAtCapture << keep;
              done(image);
            },
            [this](const QImage&, std::function<void(QString)> done, QObject*) { done(recognized); },
            [this](const QString& text, const AgentTarget&, bool confirm, bool enter) {
              typed << text << QString::number(confirm) + QString::number(enter);
              return typingWorks;
            }};
  }
};

TEST(FloatInput, ARegionsTextIsTypedUnsentAndABlankOneOnlyFocusesTheFloat) {
  const QString failed = localized(QStringLiteral("Screen Capture Failed"));
  const QString unavailable = localized(QStringLiteral("Channel Unavailable"));
  const struct {
    const char* why;
    QString recognized;
    bool captured, hasTarget, typingWorks;
    QStringList typed;
    int focused;
    QStringList toasts;
  } cases[] = {
      {"text", QStringLiteral("\n  ZEBRA 4711 \n"), true, true, true, {QStringLiteral("ZEBRA 4711"), QStringLiteral("00")}, 1, {}},
      {"blank", QStringLiteral(" \n\t "), true, true, true, {}, 1, {}},
      {"no image", QStringLiteral("ZEBRA"), false, true, true, {}, 0, {failed}},
      {"a float without a target", QStringLiteral("ZEBRA"), true, false, true, {}, 0, {}},
      {"typing refused", QStringLiteral("ZEBRA"), true, true, false, {QStringLiteral("ZEBRA"), QStringLiteral("00")}, 1, {unavailable}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ToastWatch toasts;
    ASSERT_TRUE(toasts.drain());
    Float state;
    state.recognized = c.recognized;
    state.hasTarget = c.hasTarget;
    state.typingWorks = c.typingWorks;
    if (!c.captured) state.image.reset();
    FloatInput input(state.seams());
    input.readRegion(QRectF(10, 10, 200, 50));
    testenv::waitUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(state.typed, c.typed);
    EXPECT_EQ(state.focused, c.focused);
    EXPECT_EQ(toasts.messages(), c.toasts);
  }
}

TEST(FloatInput, TheKeptWindowsAreTakenWhenTheRectangleArrives) {
  Float state;
  state.recognized = QStringLiteral("x");
  FloatInput input(state.seams());
  state.kept = {7};
  input.readRegion(QRectF(0, 0, 10, 10));
  state.kept = {7, 8};
  input.readRegion(QRectF(0, 0, 10, 10));
  EXPECT_EQ(state.keptAtCapture, (QList<QSet<quint64>>{{7}, {7, 8}}));
  state.floated.reset();
  EXPECT_FALSE(input.floats());
  input.type(QStringLiteral("hello"));
  EXPECT_EQ(state.typed.size(), 4) << "no float: nothing more typed";
}

}  // namespace
