#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "actuation/decision_key_interceptor.h"
#include "platform/input/key_input_layer.h"
#include "platform/input/modifier_flags.h"

namespace {

using Verdict = DecisionKeyInterceptor::Verdict;
using Type = KeyEvent::Type;

// The platform side: trusted or not, and the keys re-typed.
class RecordingLayer : public KeyInputLayer {
 public:
  bool trusted = true;
  int starts = 0;
  QList<int> retyped;
  bool isTrusted() override { return trusted; }
  bool start() override {
    ++starts;
    return trusted;
  }
  bool postSyntheticTap(int platformCode) override {
    retyped.append(platformCode);
    return true;
  }
  QList<KeyGrabSet> grabs;
  void setGrabs(const KeyGrabSet& set) override { grabs.append(set); }
};

KeyEvent key(Type type, const QString& characters, int code = 19, std::uint64_t flags = 0, bool repeat = false) {
  KeyEvent event;
  event.type = type;
  event.characters = characters;
  event.keyCode = code;
  event.platformCode = code;
  event.flags = flags;
  event.isRepeat = repeat;
  return event;
}
KeyEvent special(Type type, int code, std::uint64_t flags = 0) { return key(type, QString(), code, flags); }
KeyEvent flags(std::uint64_t value) { return key(Type::flagsChanged, QString(), -1, value); }

struct Fixture {
  RecordingLayer layer;
  double now = 10;
  DecisionKeyInterceptor interceptor{&layer, [this] { return now; }};
  QList<QString> asked;
  int cockpit = 0;
  bool keyAnswer = false;
  DigitPressOutcome digitAnswer = DigitPressOutcome::consume;
  bool retype = false;
  double heldFor = -1;
  Fixture() {
    interceptor.onKey = [this](DecisionKey k) {
      asked.append(k.kind == DecisionKey::Kind::escape ? "escape" : "return");
      return keyAnswer;
    };
    interceptor.onDigitDown = [this](int d) {
      asked.append(QStringLiteral("down %1").arg(d));
      return digitAnswer;
    };
    interceptor.onDigitUp = [this](int d, double held) {
      asked.append(QStringLiteral("up %1").arg(d));
      heldFor = held;
      return retype;
    };
    interceptor.onCockpitShortcut = [this] { ++cockpit; };
  }
};

}  // namespace

TEST(DecisionKeyInterceptor, DecisionKeysAreOfferedOnKeyDownAndSwallowedOnlyWhenUsed) {
  struct Case {
    const char* name;
    KeyEvent event;
    bool used;
    Verdict verdict;
    QList<QString> asked;
  };
  const Case cases[] = {
      {"return unused", special(Type::keyDown, KeyEvent::returnCode), false, Verdict::pass, {"return"}},
      {"return used", special(Type::keyDown, KeyEvent::returnCode), true, Verdict::swallow, {"return"}},
      {"keypad enter", special(Type::keyDown, KeyEvent::keypadEnterCode), true, Verdict::swallow, {"return"}},
      {"return key-up", special(Type::keyUp, KeyEvent::returnCode), true, Verdict::pass, {}},
      {"escape used", special(Type::keyDown, KeyEvent::escapeCode), true, Verdict::swallow, {"escape"}},
      {"escape key-up", special(Type::keyUp, KeyEvent::escapeCode), true, Verdict::pass, {}},
      {"option-return", special(Type::keyDown, KeyEvent::returnCode, ModifierFlags::option), true, Verdict::pass, {}},
      {"shift-2", key(Type::keyDown, "2", 19, ModifierFlags::shift), true, Verdict::pass, {}},
      {"command-1", key(Type::keyDown, "1", 18, ModifierFlags::ctrl), true, Verdict::pass, {}},
      {"control-1", key(Type::keyDown, "1", 18, ModifierFlags::control), true, Verdict::pass, {}},
      {"caps lock does not block", key(Type::keyDown, "1", 18, 0x10000), true, Verdict::swallow, {"down 1"}},
      {"fn does not block", key(Type::keyDown, "1", 18, ModifierFlags::function), true, Verdict::swallow, {"down 1"}},
      {"zero", key(Type::keyDown, "0", 29), true, Verdict::pass, {}},
      {"a letter", key(Type::keyDown, "a", 0), true, Verdict::pass, {}},
      {"a lone sign", key(Type::keyDown, "-", 27), true, Verdict::pass, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.keyAnswer = c.used;
    EXPECT_EQ(f.interceptor.handle(c.event), c.verdict);
    EXPECT_EQ(f.asked, c.asked);
  }
}

TEST(DecisionKeyInterceptor, ConsumedDigitSwallowsItsRepeatsAndItsReleaseAsksOnce) {
  Fixture f;
  EXPECT_EQ(f.interceptor.handle(key(Type::keyDown, "2")), Verdict::swallow);
  EXPECT_EQ(f.interceptor.handle(key(Type::keyDown, "2", 19, 0, true)), Verdict::swallow);
  EXPECT_EQ(f.interceptor.heldDigits(), QSet<int>{2});
  EXPECT_EQ(f.interceptor.handle(key(Type::keyUp, "2")), Verdict::swallow);
  EXPECT_EQ(f.interceptor.handle(key(Type::keyUp, "2")), Verdict::pass);  // no longer held
  EXPECT_EQ(f.asked, (QList<QString>{"down 2", "up 2"}));
  EXPECT_TRUE(f.layer.retyped.isEmpty());  // a hold that ran long types nothing
}

TEST(DecisionKeyInterceptor, ShortTapIsRetypedAndAnIgnoredDigitPassesWithItsRepeats) {
  Fixture f;
  f.retype = true;
  f.interceptor.handle(key(Type::keyDown, "1", 18));
  EXPECT_EQ(f.interceptor.handle(key(Type::keyUp, "1", 18)), Verdict::swallow);
  EXPECT_EQ(f.layer.retyped, QList<int>{18});
  // The re-typed pair comes back through the layer and passes untouched.
  KeyEvent again = key(Type::keyDown, "1", 18);
  again.retypedByUs = true;
  EXPECT_EQ(f.interceptor.handle(again), Verdict::pass);
  EXPECT_EQ(f.asked, (QList<QString>{"down 1", "up 1"}));

  f.digitAnswer = DigitPressOutcome::ignored;
  EXPECT_EQ(f.interceptor.handle(key(Type::keyDown, "5", 23)), Verdict::pass);
  EXPECT_EQ(f.interceptor.handle(key(Type::keyDown, "5", 23, 0, true)), Verdict::pass);
  EXPECT_EQ(f.interceptor.handle(key(Type::keyUp, "5", 23)), Verdict::pass);
  EXPECT_EQ(f.asked.last(), "down 5");  // asked once, on the first key-down only
}

// How long a digit was down comes from its events' stamps: a busy main thread that handles a
// second-long press together with its release must not take it for a tap.
TEST(DecisionKeyInterceptor, ADigitsReleaseTellsHowLongItWasDownByTheEventsOwnTimes) {
  Fixture f;
  KeyEvent press = key(Type::keyDown, "3", 20);
  press.time = 5000;
  KeyEvent release = key(Type::keyUp, "3", 20);
  release.time = 6000;
  f.interceptor.handle(press);
  f.now += 0.01;  // handled at once after the press
  EXPECT_EQ(f.interceptor.handle(release), Verdict::swallow);
  EXPECT_DOUBLE_EQ(f.heldFor, 1.0);
  // Events without stamps are timed by the clock.
  press.time = release.time = 0;
  f.interceptor.handle(press);
  f.now += 0.3;
  f.interceptor.handle(release);
  EXPECT_NEAR(f.heldFor, 0.3, 1e-9);
}

TEST(DecisionKeyInterceptor, HeldDigitReleasedWithAModifierStillEndsTheHold) {
  Fixture f;
  f.interceptor.handle(key(Type::keyDown, "2"));
  EXPECT_EQ(f.interceptor.handle(key(Type::keyUp, "2", 19, ModifierFlags::shift)), Verdict::swallow);
  EXPECT_EQ(f.asked, (QList<QString>{"down 2", "up 2"}));
  EXPECT_TRUE(f.interceptor.heldDigits().isEmpty());
}

TEST(DecisionKeyInterceptor, CockpitShortcutFollowsTheChoice) {
  using namespace ModifierFlags;
  auto bothCommands = [](Fixture& f) {
    f.interceptor.handle(flags(ctrl | leftCtrl));
    f.interceptor.handle(flags(ctrl | leftCtrl | rightCtrl));
    f.interceptor.handle(flags(ctrl | leftCtrl));
    f.interceptor.handle(flags(0));
  };
  auto tapTwice = [](Fixture& f) {
    for (int i = 0; i < 2; ++i) {
      f.interceptor.handle(flags(ctrl | leftCtrl));
      f.now += 0.1;
      f.interceptor.handle(flags(0));
      f.now += 0.1;
    }
  };
  auto plainF4 = [](Fixture& f) {
    EXPECT_EQ(f.interceptor.handle(special(Type::keyDown, KeyEvent::f4Code)), Verdict::swallow);
    KeyEvent repeat = special(Type::keyDown, KeyEvent::f4Code);
    repeat.isRepeat = true;
    EXPECT_EQ(f.interceptor.handle(repeat), Verdict::swallow);
    EXPECT_EQ(f.interceptor.handle(special(Type::keyUp, KeyEvent::f4Code)), Verdict::swallow);
    EXPECT_EQ(f.interceptor.handle(special(Type::keyDown, KeyEvent::f4Code, shift)), Verdict::pass);
  };
  struct Case {
    CockpitShortcut choice;
    int expectedBoth, expectedTwice, expectedF4;
  };
  for (const Case& c : {Case{CockpitShortcut::doubleCommand, 1, 0, 0}, Case{CockpitShortcut::commandTwice, 0, 1, 0},
                        Case{CockpitShortcut::functionF4, 0, 0, 1}, Case{CockpitShortcut::off, 0, 0, 0}}) {
    SCOPED_TRACE(CockpitShortcuts::rawValue(c.choice).toStdString());
    Fixture f;
    f.interceptor.cockpitShortcut = c.choice;
    bothCommands(f);
    EXPECT_EQ(f.cockpit, c.expectedBoth);
    f.cockpit = 0;
    f.now += 2;
    tapTwice(f);
    EXPECT_EQ(f.cockpit, c.expectedTwice);
    f.cockpit = 0;
    if (c.choice == CockpitShortcut::functionF4) {
      plainF4(f);
    } else {
      EXPECT_EQ(f.interceptor.handle(special(Type::keyDown, KeyEvent::f4Code)), Verdict::pass);
    }
    EXPECT_EQ(f.cockpit, c.expectedF4);
    // Decision keys work whatever the choice.
    f.keyAnswer = true;
    EXPECT_EQ(f.interceptor.handle(special(Type::keyDown, KeyEvent::escapeCode)), Verdict::swallow);
  }
}

TEST(DecisionKeyInterceptor, AKeyTypedBetweenTheCommandPressesSpoilsTheShortcut) {
  using namespace ModifierFlags;
  Fixture f;
  f.interceptor.handle(flags(ctrl | leftCtrl));
  f.interceptor.handle(key(Type::keyDown, "c", 8, ctrl));
  f.interceptor.handle(flags(ctrl | leftCtrl | rightCtrl));
  f.interceptor.handle(flags(ctrl | leftCtrl));
  f.interceptor.handle(flags(0));
  EXPECT_EQ(f.cockpit, 0);
}

TEST(DecisionKeyInterceptor, WithoutTrustItRetriesEveryThreeSecondsUntilTheLayerStarts) {
  Fixture f;
  f.layer.trusted = false;
  f.interceptor.start();
  EXPECT_FALSE(f.interceptor.isRunning());
  EXPECT_TRUE(f.interceptor.isRetrying());
  f.layer.trusted = true;
  QTRY_VERIFY_WITH_TIMEOUT(f.interceptor.isRunning(), 4000);
  EXPECT_FALSE(f.interceptor.isRetrying());
  f.interceptor.start();  // a second start does nothing
  EXPECT_EQ(f.layer.starts, 2);
}

TEST(DecisionKeyInterceptor, DigitValueReadsTheWholeTextAsADecimal) {
  EXPECT_EQ(DecisionKeyInterceptor::digitValue("7"), 7);
  EXPECT_EQ(DecisionKeyInterceptor::digitValue("+3"), 3);
  EXPECT_EQ(DecisionKeyInterceptor::digitValue("-2"), -2);
  for (const char* none : {"", "+", "-", "1a", "²", "99999999999"})
    EXPECT_EQ(DecisionKeyInterceptor::digitValue(QString::fromUtf8(none)), std::nullopt) << none;
}

TEST(DecisionKeyInterceptor, ARepeatedDecisionKeyFollowsItsPressAndNeverAnswers) {
  struct Case {
    const char* name;
    int code;
    bool used;
    Verdict repeats;
  };
  const Case cases[] = {
      {"escape swallowed", KeyEvent::escapeCode, true, Verdict::swallow},
      {"escape passed", KeyEvent::escapeCode, false, Verdict::pass},
      {"return swallowed", KeyEvent::returnCode, true, Verdict::swallow},
      {"keypad enter passed", KeyEvent::keypadEnterCode, false, Verdict::pass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.keyAnswer = c.used;
    EXPECT_EQ(f.interceptor.handle(special(Type::keyDown, c.code)), c.used ? Verdict::swallow : Verdict::pass);
    KeyEvent repeat = special(Type::keyDown, c.code);
    repeat.isRepeat = true;
    // The answer would change now: the repeats still go where the press went, unasked.
    f.keyAnswer = !c.used;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(f.interceptor.handle(repeat), c.repeats);
    KeyEvent shifted = repeat;
    shifted.flags = ModifierFlags::shift;
    EXPECT_EQ(f.interceptor.handle(shifted), c.repeats) << "a modifier pressed during the hold changes nothing";
    EXPECT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.interceptor.handle(special(Type::keyUp, c.code)), Verdict::pass);
    // A new press is asked again.
    EXPECT_EQ(f.interceptor.handle(special(Type::keyDown, c.code)), c.used ? Verdict::pass : Verdict::swallow);
    EXPECT_EQ(f.asked.size(), 2);
  }
}

TEST(DecisionKeyInterceptor, CtrlTapsAreTimedByTheEventsOwnTimes) {
  using namespace ModifierFlags;
  // The main thread's clock stands still: only the events' server times tell the taps apart.
  auto at = [](std::uint64_t value, std::uint32_t ms) {
    KeyEvent event = flags(value);
    event.time = ms;
    return event;
  };
  struct Case {
    const char* name;
    std::uint32_t start;
    std::uint32_t gapMs;  // between the two releases
    int fired;
  };
  const Case cases[] = {
      {"0.2 s apart", 5000, 200, 1},
      {"0.45 s apart", 5000, 450, 0},
      {"across the 32-bit wrap", 0xffffff00u, 200, 1},
      {"0.45 s apart across the wrap", 0xffffff00u, 450, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.interceptor.cockpitShortcut = CockpitShortcut::commandTwice;
    std::uint32_t t = c.start;
    f.interceptor.handle(at(ctrl | leftCtrl, t));
    f.interceptor.handle(at(0, t += 50));
    f.interceptor.handle(at(ctrl | leftCtrl, t += c.gapMs - 50));
    f.interceptor.handle(at(0, t += 50));
    EXPECT_EQ(f.cockpit, c.fired);
  }
  // Both Ctrl keys: the second must follow within 0.8 s of the first, by the events' times.
  Fixture both;
  both.interceptor.handle(at(ctrl | leftCtrl, 1000));
  both.interceptor.handle(at(ctrl | leftCtrl | rightCtrl, 1900));
  both.interceptor.handle(at(ctrl | leftCtrl, 1950));
  both.interceptor.handle(at(0, 2000));
  EXPECT_EQ(both.cockpit, 0);
  both.now += 5;
  both.interceptor.handle(at(ctrl | leftCtrl, 9000));
  both.now += 5;  // a stalled main thread delivers the second press late: its own time counts
  both.interceptor.handle(at(ctrl | leftCtrl | rightCtrl, 9300));
  both.interceptor.handle(at(ctrl | leftCtrl, 9350));
  both.interceptor.handle(at(0, 9400));
  EXPECT_EQ(both.cockpit, 1);
}
