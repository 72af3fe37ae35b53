// The paste rule that every move of selected text into a terminal follows: the controls a program
// printed are taken out, trailing line ends go, and with bracketed paste off a line break left
// inside refuses the send. Each case also runs against a real bash whose readline has bracketed
// paste on or off, which must never run what was typed.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/selection_paste.h"
#include "store_fixture.h"

namespace {

using SelectionPaste::Verdict;

const QString kEsc = QStringLiteral("\x1b");

struct PasteCase {
  const char* name;
  QString selection;
  Verdict on;         // bracketed paste on
  QString typedOn;    // the text inside the markers
  Verdict off;
  QString typedOff;
};

// Every case carries a command that would leave a file behind if the shell ran it.
std::vector<PasteCase> pasteCases() {
  const QString touch = QStringLiteral("touch ran");
  return {
      {"end marker", touch + kEsc + QStringLiteral("[201~; x"), Verdict::type, touch + QStringLiteral("[201~; x"),
       Verdict::type, touch + QStringLiteral("[201~; x")},
      {"ctrl-c", touch + QStringLiteral("\x03"), Verdict::type, touch, Verdict::type, touch},
      {"ctrl-o", touch + QStringLiteral("\x0f"), Verdict::type, touch, Verdict::type, touch},
      {"del", touch + QChar(0x7f), Verdict::type, touch, Verdict::type, touch},
      {"csi c1", touch + QChar(0x9b) + QStringLiteral("0m"), Verdict::type, touch + QStringLiteral("0m"), Verdict::type,
       touch + QStringLiteral("0m")},
      {"trailing lf", touch + QStringLiteral("\n"), Verdict::type, touch, Verdict::type, touch},
      {"crlf", touch + QStringLiteral("\r\n"), Verdict::type, touch, Verdict::type, touch},
      {"inner lf", touch + QStringLiteral("\necho x"), Verdict::type, touch + QStringLiteral("\necho x"),
       Verdict::multiline, {}},
      {"tab", touch + QStringLiteral("\tx"), Verdict::type, touch + QStringLiteral("\tx"), Verdict::type,
       touch + QStringLiteral("\tx")},
      {"controls only", QStringLiteral("\x1b\x03\r\n\x7f"), Verdict::empty, {}, Verdict::empty, {}},
  };
}

TEST(SelectionPasteRule, EachCaseTypesExactlyTheCleanedTextOrNothing) {
  for (const PasteCase& c : pasteCases()) {
    const SelectionPaste::Prepared on = SelectionPaste::prepare(c.selection, true);
    EXPECT_EQ(on.verdict, c.on) << c.name;
    EXPECT_EQ(on.text, c.typedOn) << c.name;
    const SelectionPaste::Prepared off = SelectionPaste::prepare(c.selection, false);
    EXPECT_EQ(off.verdict, c.off) << c.name;
    EXPECT_EQ(off.text, c.typedOff) << c.name;
  }
}

TEST(SelectionPasteRule, AMegabyteOfPrintableTextPassesWhole) {
  const QString big(1 << 20, QLatin1Char('a'));
  const SelectionPaste::Prepared prepared = SelectionPaste::prepare(big, false);
  EXPECT_EQ(prepared.verdict, Verdict::type);
  EXPECT_EQ(prepared.text.size(), big.size());
}

class SelectionPasteShellTest : public StoreFixture {
 protected:
  // A bash without start files in `dir`, whose readline has bracketed paste as asked.
  CockpitSession* bash(CockpitStore& store, const QString& dir, bool bracketed) {
    CockpitSession* card = openShell(store, dir);
    if (!card || !eventually([&] { return card->state().kind == CockpitSession::State::Kind::running; })) return nullptr;
    QByteArray start = "exec bash --norc --noprofile\r";
    start += bracketed ? "bind 'set enable-bracketed-paste on'\r" : "bind 'set enable-bracketed-paste off'\r";
    start += "PS1='ready> '\r";
    card->terminal()->send(start);
    if (!eventually([&] { return screenText(*card).contains(QStringLiteral("ready> ")); })) return nullptr;
    // Readline turns the mode on only while it reads a line, so wait for the state asked for.
    if (!eventually([&] { return card->terminal()->surface().bracketedPasteMode() == bracketed; })) return nullptr;
    return card;
  }
};

TEST_F(SelectionPasteShellTest, BashNeverRunsWhatWasTyped) {
  auto store = makeStore();
  restore(*store);
  for (const bool bracketed : {true, false}) {
    const QString dir = folder(bracketed ? QStringLiteral("on") : QStringLiteral("off"));
    CockpitSession* card = bash(*store, dir, bracketed);
    ASSERT_TRUE(card) << "bash with bracketed paste " << bracketed;
    int n = 0;
    for (const PasteCase& c : pasteCases()) {
      const Verdict expected = bracketed ? c.on : c.off;
      EXPECT_EQ(SelectionPaste::typeInto(*card->terminal(), c.selection), expected) << c.name;
      // Drop whatever waits at the prompt, then run a command of our own: had the paste run, its
      // file would be there before ours.
      const QString done = QStringLiteral("done%1").arg(++n);
      card->terminal()->send(QByteArrayView("\x05\x15"));
      card->terminal()->send(("touch " + done + "\r").toUtf8());
      ASSERT_TRUE(eventually([&] { return QFile::exists(dir + QLatin1Char('/') + done); })) << c.name;
      // Readline leaves bracketed paste while the command runs and turns it back on at the next
      // prompt: the next case waits for that, or it would meet the mode off.
      ASSERT_TRUE(eventually([&] { return card->terminal()->surface().bracketedPasteMode() == bracketed; })) << c.name;
      EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/ran"))) << c.name << " ran with bracketed paste " << bracketed;
    }
  }
}

}  // namespace
