// The card's frame on pixels and in its derived state: the border by priority, the group colour
// parse, the veil over a dimmed terminal, the working glow, the supervised surfaces and chrome.
#include <QImage>
#include <QScopeGuard>
#include <cmath>
#include <QWidget>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/card_glow_phase.h"
#include "card/view/card_header_button_looks.h"
#include "kit/widgets/icon_button.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/terminal_host.h"
#include "card_view_fixture.h"
#include "kit/appearance.h"
#include "kit/color_hex.h"
#include "kit/theme.h"
#include "kit/widgets/card_chrome.h"
#include "support/test_env.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/card_focus.h"

namespace {

QColor pixelAt(QWidget& widget, const QPoint& at) { return widget.grab().toImage().pixelColor(at); }

// A terminal's pixel once it has painted a frame (a frame skipped while its output is parsed
// leaves nothing).
QColor paintedPixel(QWidget& terminal, const QPoint& at) {
  QColor pixel;
  testenv::waitUntil([&] {
    pixel = pixelAt(terminal, at);
    return pixel.redF() > 0.01;
  }, std::chrono::seconds(30));
  return pixel;
}

}  // namespace

TEST(CardFrameState, TheFirstMatchingStateGivesTheBorder) {
  using CockpitCardState::BorderInputs;
  const QColor group(0x12, 0x34, 0x56);
  const QColor accent = Theme::Colors::accent();
  struct Row {
    BorderInputs in;
    QColor color;
    qreal width;
    bool dashed;
  };
  const QList<Row> rows{
      {{true, true, true, true, true, group}, accent, 3, false},
      {{false, true, false, true, true, group}, accent, 2.5, false},
      {{false, false, true, true, false, std::nullopt}, accent, 2.5, false},
      {{false, false, false, true, true, group}, Theme::withOpacity(accent, 0.55), 2, true},
      {{false, false, false, false, true, group}, Theme::Colors::always(), 2, false},
      {{false, false, false, false, false, group}, group, 1, false},
      {{false, false, false, false, false, std::nullopt}, Theme::Colors::hairline(), 1, false},
  };
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const CockpitCardState::Border border = CockpitCardState::border(rows[i].in);
    EXPECT_EQ(border.color, rows[i].color) << i;
    EXPECT_EQ(border.width, rows[i].width) << i;
    EXPECT_EQ(border.dashed, rows[i].dashed) << i;
  }
}

TEST(CardFrameState, GroupColoursAreOneToEightHexDigits) {
  EXPECT_EQ(ColorHex::color(QStringLiteral("FF8800")), QColor(0xFF, 0x88, 0x00));
  EXPECT_EQ(ColorHex::color(QStringLiteral("+ff8800")), QColor(0xFF, 0x88, 0x00));
  EXPECT_EQ(ColorHex::color(QStringLiteral("80FF8800")), QColor(0xFF, 0x88, 0x00)) << "the top byte is ignored";
  EXPECT_EQ(ColorHex::parse(QStringLiteral("F")), 15u);
  for (const char* refused : {"#FF8800", "0xFF8800", " FF8800", "FF8800 ", "", "+", "-FF", "123456789", "GG", "ＦＦ"})
    EXPECT_FALSE(ColorHex::color(QString::fromUtf8(refused)).has_value()) << refused;
  EXPECT_FALSE(ColorHex::color(std::nullopt).has_value());
}

TEST(CardFrameState, ColdFollowsTheCacheWindowOfASupervisedCard) {
  const QDateTime armed = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  CacheBar bar;
  bar.armedAt = armed;
  bar.ttl = 300;
  struct Row {
    bool supervised;
    std::optional<QString> invalidatedBy;
    double ttl;
    qint64 after;
    bool cold;
  };
  const QList<Row> rows{
      {false, QStringLiteral("model"), 300, 400, false},
      {true, QStringLiteral("model"), 300, 1, true},
      {true, std::nullopt, 300, 299, false},
      {true, std::nullopt, 300, 300, true},
      {true, std::nullopt, 0, 1, true},
      {true, std::nullopt, 300, -5, false},
  };
  for (qsizetype i = 0; i < rows.size(); ++i) {
    CacheBar row = bar;
    row.invalidatedBy = rows[i].invalidatedBy;
    row.ttl = rows[i].ttl;
    EXPECT_EQ(CockpitCardState::isCold(rows[i].supervised, row, armed.addSecs(rows[i].after)), rows[i].cold) << i;
  }
  CacheBar unarmed;
  EXPECT_FALSE(CockpitCardState::isCold(true, unarmed, armed));
}

TEST(CardFrameState, CardButtonsTakeTheChromeOfTheirCard) {
  QWidget outside;
  auto* plain = new IconButton(QStringLiteral("xmark"), QString(), cardHeaderButtonLook(true), &outside);
  EXPECT_EQ(plain->ink(), QColor(Theme::Colors::textTertiary()));
  QWidget card;
  CardChrome::set(&card, CardChrome::cold);
  auto* cold = new IconButton(QStringLiteral("pencil"), QString(), cardHeaderButtonLook(false), &card);
  EXPECT_EQ(cold->ink(), QColor(CardChrome::cold.tertiary()));
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(cold, &enter);
  EXPECT_EQ(cold->ink(), QColor(CardChrome::cold.primary()));
  EXPECT_EQ(cold->ground(), QColor(CardChrome::cold.hover()));
  QCoreApplication::sendEvent(plain, &enter);
  EXPECT_EQ(plain->ink(), QColor(Theme::Colors::deny()));
  EXPECT_EQ(plain->ground(), Theme::withOpacity(Theme::Colors::deny(), 0.14));
}

class CardFrameTest : public CardViewFixture {
 protected:
  void SetUp() override {
    CardViewFixture::SetUp();
    CardGlowPhase::setAnimationsEnabled(false);
  }
  void TearDown() override {
    CardGlowPhase::setAnimationsEnabled(true);
    CardViewFixture::TearDown();
  }
};

// In the dark appearance the veil darkens the terminal by a third; in the light one it fades the
// terminal towards the page, so its ground keeps the theme's colour (no grey block) and its text
// stays readable.
TEST_F(CardFrameTest, AnotherCardsKeyboardVeilsTheTerminalInTheGridOnly) {
  struct Case {
    AppearanceMode mode;
    double groundRatio;  // the veiled ground over the clear one, per channel
  };
  const auto restore = qScopeGuard([] { Appearance::shared().setMode(AppearanceMode::system); });
  for (const Case& c : {Case{AppearanceMode::dark, 0.68}, Case{AppearanceMode::light, 1.0}}) {
    Appearance::shared().setMode(c.mode);
    SCOPED_TRACE(int(c.mode));
    auto store = makeStore();
    CockpitSession* veiled = openShell(*store, QStringLiteral("veiled"));
    CockpitSession* other = openShell(*store, QStringLiteral("other"));
    ASSERT_TRUE(veiled && other);
    CockpitCardView card(veiled, CardViewParts::of(*store));
    card.resize(520, 360);
    card.setProposedSize(508, 348);
    card.show();
    store->focus().setActiveTerminal(veiled->id());
    card.flush();
    FocusAwareTerminalView* terminal = card.host()->terminal();
    ASSERT_TRUE(terminal);
    const QPoint middle(terminal->width() - 20, terminal->height() - 10);
    const QColor clear = paintedPixel(*terminal, middle);
    ASSERT_GT(clear.redF(), 0.01);

    store->focus().setActiveTerminal(other->id());
    card.flush();
    EXPECT_TRUE(card.dimmed());
    const QColor veiledPixel = paintedPixel(*terminal, middle);
    EXPECT_NEAR(veiledPixel.redF() / clear.redF(), c.groundRatio, 0.03);
    EXPECT_NEAR(veiledPixel.greenF() / clear.greenF(), c.groundRatio, 0.03);
    // Text fades towards the ground but keeps readable contrast with it.
    const QColor ink = Theme::Colors::textPrimary.resolve(Appearance::shared().scheme());
    QColor veiledInk = ink;
    const QColor veil = CockpitCardState::veil(Appearance::shared().scheme());
    veiledInk.setRgbF(ink.redF() * (1 - veil.alphaF()) + veil.redF() * veil.alphaF(),
                      ink.greenF() * (1 - veil.alphaF()) + veil.greenF() * veil.alphaF(),
                      ink.blueF() * (1 - veil.alphaF()) + veil.blueF() * veil.alphaF());
    EXPECT_GT(std::abs(veiledInk.lightnessF() - veiledPixel.lightnessF()), 0.3);

    card.setProposedSize(std::nullopt, std::nullopt);
    card.flush();
    EXPECT_FALSE(card.dimmed()) << "full view is never dimmed";
    EXPECT_EQ(paintedPixel(*terminal, middle), clear);
  }
}

TEST_F(CardFrameTest, AWorkingCardGlowsGreenInItsMargin) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("glow"));
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(520, 360);
  card.show();
  card.flush();
  const QPoint edge(card.width() / 2, CockpitCardView::kMargin - 1);
  const QColor idle = pixelAt(card, edge);
  LiveSession live = liveFor(*shell, QStringLiteral("busy"));
  live.tempo = LiveSession::Tempo::active;
  CockpitStoreProbe::setResolved(*store, {{shell->id(), live}});
  card.flush();
  EXPECT_TRUE(card.working());
  const QColor glowing = pixelAt(card, edge);
  EXPECT_GT(glowing.greenF() - glowing.redF(), idle.greenF() - idle.redF() + 0.05) << "the ring turns green";
  EXPECT_GT(glowing.greenF() - glowing.blueF(), idle.greenF() - idle.blueF() + 0.05);
  EXPECT_FALSE(CardGlowPhase::shared().running()) << "with animations off nothing ticks";
}

TEST_F(CardFrameTest, SupervisedCardsTakeWarmAndColdSurfaces) {
  auto store = makeStore();
  CockpitSession session(supervisedCreation(QStringLiteral("supervised")));
  CockpitCardView card(&session, CardViewParts::of(*store));
  card.resize(520, 360);
  card.show();
  const QDateTime armed = QDateTime::currentDateTime();
  CockpitStoreProbe::setClock(*store, armed.addSecs(10));
  CacheBar bar;
  bar.armedAt = armed;
  bar.ttl = 300;
  session.setCacheBar(bar);
  card.flush();
  const QPoint inside(card.width() / 2, CockpitCardView::kMargin + 3);
  EXPECT_FALSE(card.cold());
  EXPECT_EQ(pixelAt(card, inside), QColor(Theme::Colors::tendrelSurface()));
  EXPECT_EQ(CardChrome::find(card.header()->closeButton()), CardChrome::tendrel);

  CockpitStoreProbe::setClock(*store, armed.addSecs(300));
  card.flush();
  EXPECT_TRUE(card.cold());
  EXPECT_EQ(pixelAt(card, inside), QColor(Theme::Colors::tendrelColdSurface()));
  EXPECT_EQ(CardChrome::find(card.header()->closeButton()), CardChrome::cold);
}
