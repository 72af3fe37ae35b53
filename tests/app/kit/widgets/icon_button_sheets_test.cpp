// Every icon button of the interface on pixels: each configuration its call sites make, in each of
// its states (at rest, hovered, active, disabled), drawn on the surface it sits on, compared pixel
// for pixel with a reference sheet kept in fixtures/icon_buttons/. A sheet has three bands: built
// and painted in the light scheme, built and painted in the dark one, and built in the light
// scheme then painted in the dark one (palette colours are resolved when a button paints; colours
// a call site hands over are kept as given).
//
// AMBREL_WRITE_ICON_BUTTON_SHEETS=1 writes the sheets instead of comparing, and fails, so that a
// run that writes them never passes.
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHoverEvent>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "card/view/card_header_button_looks.h"
#include "card/view/controls/card_bar_button_look.h"
#include "card/view/drawer/drawer_button_look.h"
#include "kit/appearance.h"
#include "kit/theme.h"
#include "kit/widgets/card_chrome.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/symbol_view.h"
#include "navigation/view/navigator_action_button.h"
#include "scm/view/source_control_button_look.h"
#include "support/test_env.h"
#include "teams/view/sidebar_button.h"

namespace {

enum class State { rest, hovered, active, disabled, disabledHovered, disabledActive };

bool isHovered(State state) { return state == State::hovered || state == State::disabledHovered; }
bool isActive(State state) { return state == State::active || state == State::disabledActive; }
bool isDisabled(State state) {
  return state == State::disabled || state == State::disabledHovered || state == State::disabledActive;
}

// One configuration of a button, on the surface it sits on, inside a card of that chrome if any.
struct Specimen {
  std::function<QWidget*(QWidget* parent, bool active)> build;
  Theme::DynamicColor surface = Theme::Colors::background;
  std::optional<CardChrome> chrome = std::nullopt;
};

struct Family {
  const char* name = nullptr;  // the sheet's file name
  std::vector<State> states;
  std::vector<Specimen> specimens;
};

// A cell of the sheet: the largest button (23 points) and a gap.
constexpr int kPitch = 26;

// The pointer over the button, as Qt tells a widget: an enter and, for hover-tracking widgets, a
// hover enter.
void hover(QWidget* button) {
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(at);
  QEnterEvent enter(at, at, global);
  QCoreApplication::sendEvent(button, &enter);
  QHoverEvent hoverEnter(QEvent::HoverEnter, at, global, QPointF(-1, -1));
  QCoreApplication::sendEvent(button, &hoverEnter);
}

// The buttons of a family, one per specimen and state, each in its own parent.
struct Stage {
  std::vector<std::unique_ptr<QWidget>> parents;
  std::vector<std::vector<QWidget*>> buttons;  // [specimen][state]
};

Stage build(const Family& family) {
  Stage stage;
  for (const Specimen& specimen : family.specimens) {
    std::vector<QWidget*> row;
    for (State state : family.states) {
      auto parent = std::make_unique<QWidget>();
      if (specimen.chrome) CardChrome::set(parent.get(), specimen.chrome);
      QWidget* button = specimen.build(parent.get(), isActive(state));
      if (isDisabled(state)) button->setEnabled(false);
      if (isHovered(state)) hover(button);
      row.push_back(button);
      stage.parents.push_back(std::move(parent));
    }
    stage.buttons.push_back(row);
  }
  return stage;
}

// One band: a row per specimen on its surface, a cell per state. Each button is rendered onto the
// surface as the screen shows it: QWidget::grab() would first fill the widget's window background,
// hiding what a button lets through.
QImage paint(const Family& family, const Stage& stage) {
  QImage band(kPitch * int(family.states.size()), kPitch * int(family.specimens.size()),
              QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&band);
  for (size_t row = 0; row < family.specimens.size(); ++row) {
    painter.fillRect(QRect(0, kPitch * int(row), band.width(), kPitch), family.specimens[row].surface());
    for (size_t column = 0; column < family.states.size(); ++column) {
      QWidget* button = stage.buttons[row][column];
      const QPoint corner(kPitch * int(column) + (kPitch - button->width()) / 2,
                          kPitch * int(row) + (kPitch - button->height()) / 2);
      button->render(&painter, corner, QRegion(), QWidget::DrawChildren);
    }
  }
  return band;
}

QImage sheet(const Family& family) {
  Appearance& appearance = Appearance::shared();
  appearance.setMode(AppearanceMode::light);
  const Stage builtLight = build(family);
  const QImage light = paint(family, builtLight);
  appearance.setMode(AppearanceMode::dark);
  const QImage switched = paint(family, builtLight);
  const QImage dark = paint(family, build(family));
  appearance.setMode(AppearanceMode::system);

  QImage whole(light.width(), light.height() * 3, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&whole);
  painter.drawImage(QPoint(0, 0), light);
  painter.drawImage(QPoint(0, light.height()), dark);
  painter.drawImage(QPoint(0, light.height() * 2), switched);
  return whole;
}

QString referencePath(const Family& family) {
  return testenv::source(QStringLiteral("tests/app/kit/widgets/fixtures/icon_buttons/%1.png")
                             .arg(QLatin1String(family.name)));
}

// --- The buttons as their call sites make them.

Specimen kitButton(const char* symbol) {
  return {[=](QWidget* parent, bool) {
    return new IconButton(QString::fromLatin1(symbol), QStringLiteral("help"), parent);
  }};
}

Specimen headerButton(const char* symbol, std::optional<QString> activeSymbol, bool toggle) {
  return {[=](QWidget* parent, bool active) {
    auto* button = new IconButton(QString::fromLatin1(symbol), QString(), IconButtonLook::headerTile(toggle), parent);
    button->setActiveSymbol(activeSymbol);
    button->setActive(active);
    return button;
  }};
}

Specimen cardButton(const char* symbol, bool destructive, Theme::DynamicColor surface,
                    std::optional<CardChrome> chrome) {
  return {[=](QWidget* parent, bool) {
            return new IconButton(QString::fromLatin1(symbol), QString(), cardHeaderButtonLook(destructive), parent);
          },
          surface, chrome};
}

Specimen starButton(const char* symbol, Theme::DynamicColor color) {
  return {[=](QWidget* parent, bool) {
    return new IconButton(QString::fromLatin1(symbol), QStringLiteral("help"), cardStarButtonLook(10, color()),
                          parent);
  }};
}

Specimen barButton(const char* symbol, Theme::DynamicColor surface, std::optional<CardChrome> chrome) {
  return {[=](QWidget* parent, bool) {
            return new IconButton(QString::fromLatin1(symbol), QStringLiteral("help"), cardBarButtonLook(), parent);
          },
          surface, chrome};
}

Specimen sidebarButton(const char* symbol, Theme::DynamicColor tint) {
  return {[=](QWidget* parent, bool) {
    return SidebarButton::make(QString::fromLatin1(symbol), QStringLiteral("help"), tint, parent);
  }};
}

Specimen navigatorButton(const char* symbol, std::optional<Theme::DynamicColor> tint) {
  return {[=](QWidget* parent, bool) {
    return NavigatorActionButton::make({QStringLiteral("id"), QString::fromLatin1(symbol), QString(), tint, {}}, parent);
  }};
}

Specimen sourceControlButton(const char* symbol, Theme::DynamicColor tint) {
  return {[=](QWidget* parent, bool) {
    return new IconButton(QString::fromLatin1(symbol), QStringLiteral("help"), sourceControlButtonLook(tint), parent);
  }};
}

// The drawer's buttons (the list's plus, a row's cross), lit with the highlight while hovered, and
// its marks (a shell's terminal, the exit warning), symbols that take no clicks.
Specimen drawerButton(const char* symbol, qreal size) {
  return {[=](QWidget* parent, bool) {
    return new IconButton(QString::fromLatin1(symbol), QString(),
                          drawerButtonLook(size, Theme::Colors::textSecondary(),
                                                  Theme::withOpacity(Theme::Colors::hairline(), 0.6)),
                          parent);
  }};
}

Specimen drawerMark(const char* symbol, qreal size, int frame, Theme::DynamicColor color) {
  return {[=](QWidget* parent, bool) {
    auto* mark = new SymbolView(QString::fromLatin1(symbol), size, color(), parent);
    mark->setFixedSize(frame, frame);
    return mark;
  }};
}

std::vector<Family> families() {
  using enum State;
  namespace C = Theme::Colors;
  const auto tendrel = CardChrome::tendrel;
  const auto cold = CardChrome::cold;
  return {
      {"icon_button", {rest, hovered, disabled, disabledHovered}, {kitButton("xmark"), kitButton("location.fill")}},
      {"cockpit_header_icon_button",
       {rest, hovered, active, disabled, disabledActive},
       {headerButton("bell", QStringLiteral("bell.fill"), true), headerButton("lock.open", QStringLiteral("lock.fill"), true),
        headerButton("qrcode", QStringLiteral("key.fill"), false), headerButton("steeringwheel", std::nullopt, false)}},
      {"card_icon_button",
       {rest, hovered},
       {cardButton("pencil", false, C::background, std::nullopt), cardButton("xmark", true, C::background, std::nullopt),
        cardButton("ellipsis", false, C::tendrelSurface, tendrel), cardButton("xmark", true, C::tendrelSurface, tendrel),
        cardButton("arrow.up.left.and.arrow.down.right", false, C::tendrelColdSurface, cold),
        cardButton("xmark", true, C::tendrelColdSurface, cold)}},
      {"card_symbol_button", {rest, hovered}, {starButton("star", C::textTertiary), starButton("star.fill", C::cancel)}},
      {"card_bar_icon_button",
       {rest, hovered, disabled, disabledHovered},
       {barButton("text.alignleft", C::background, std::nullopt), barButton("text.badge.plus", C::background, std::nullopt),
        barButton("text.alignleft", C::tendrelSurface, tendrel), barButton("text.badge.plus", C::tendrelColdSurface, cold)}},
      {"sidebar_icon_button",
       {rest, hovered},
       {sidebarButton("plus", C::textSecondary), sidebarButton("sidebar.left", C::accent)}},
      {"navigator_icon_button", {rest, hovered}, {navigatorButton("xmark", std::nullopt), navigatorButton("plus", C::alarm)}},
      {"source_control_icon_button",
       {rest, hovered, disabled},
       {sourceControlButton("plus.circle", C::textSecondary), sourceControlButton("arrow.uturn.backward", C::alarm)}},
      {"drawer_glyph",
       {rest, hovered},
       {drawerButton("plus", 10), drawerButton("xmark", 9), drawerMark("terminal", 10, 12, C::textTertiary),
        drawerMark("exclamationmark.triangle.fill", 9, 10, C::alarm)}},
  };
}

Family familyNamed(const std::string& name) {
  for (Family& family : families())
    if (name == family.name) return family;
  return {};
}

std::vector<std::string> familyNames() {
  return {"icon_button", "cockpit_header_icon_button", "card_icon_button", "card_symbol_button",
          "card_bar_icon_button", "sidebar_icon_button", "navigator_icon_button", "source_control_icon_button",
          "drawer_glyph"};
}

// The families are made in the test, not at registration: the palette and the chromes are read then.
class IconButtonSheetTest : public testing::TestWithParam<std::string> {};

TEST_P(IconButtonSheetTest, MatchesItsReferenceSheet) {
  const Family family = familyNamed(GetParam());
  ASSERT_TRUE(family.name) << GetParam();
  const QImage drawn = sheet(family).convertToFormat(QImage::Format_ARGB32);
  const QString path = referencePath(family);
  if (qEnvironmentVariableIsSet("AMBREL_WRITE_ICON_BUTTON_SHEETS")) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(drawn.save(path));
    FAIL() << "wrote " << path.toStdString();
  }
  const QImage reference = QImage(path).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(reference.isNull()) << "no reference sheet at " << path.toStdString();
  ASSERT_EQ(drawn.size(), reference.size());
  int differing = 0;
  int worst = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb a = drawn.pixel(x, y);
      const QRgb b = reference.pixel(x, y);
      if (a == b) continue;
      ++differing;
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
    }
  if (differing > 0) {
    const QString shown = QDir::temp().filePath(QStringLiteral("%1.drawn.png").arg(QLatin1String(family.name)));
    drawn.save(shown);
    ADD_FAILURE() << differing << " pixels differ (at most " << worst << " per channel); drawn: "
                  << shown.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(IconButtons, IconButtonSheetTest, testing::ValuesIn(familyNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
