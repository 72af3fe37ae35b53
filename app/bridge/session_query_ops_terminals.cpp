// The terminal_read and terminal_write replies: the shells opened in the drawer of the caller's
// own cockpit card, read back or typed into without Enter. Other cards' shells are never reached.
#include <QJsonArray>

#include "bridge/session_query_ops.h"
#include "kit/text/graphemes.h"

namespace {

constexpr int kMaxLines = 600;
constexpr int kOneTerminalLines = 120;
constexpr int kPreviewLines = 6;
constexpr int kMaxCaptureChars = 24000;

const QString kNotACard = QStringLiteral(
    "This session is not a cockpit card, so it has no integrated terminal. Integrated terminals belong to a "
    "card; say so instead of looking for one.");
const QString kNoTerminal = QStringLiteral(
    "Your session has NO integrated terminal open. Tell the user that, and stop: they open one with ⌘J on your "
    "card. Do not look for another one.");
const QString kOtherScope = QStringLiteral(
    "Those belong to other sessions. You cannot read or write them, and they are not a substitute for yours.");
const QString kTyped = QStringLiteral(
    "Typed at the prompt WITHOUT Enter. Nothing ran, so there is no output to go looking for. The user reads it "
    "and decides.");
const QString kSingleLine = QStringLiteral(
    "`text` must be a single line. A newline is Enter in a shell that is not in bracketed paste mode, and this "
    "tool never submits.");

QString shortId(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().left(8); }

std::optional<CockpitCardFacts> terminalNamed(const QString& name, const QList<CockpitCardFacts>& terminals) {
  const QString lower = name.toLower();
  for (const CockpitCardFacts& t : terminals)
    if (t.displayName() == name) return t;
  for (const CockpitCardFacts& t : terminals)
    if (t.displayName().toLower() == lower) return t;
  for (const CockpitCardFacts& t : terminals)
    if (t.id.toString(QUuid::WithoutBraces).toLower().startsWith(lower)) return t;
  return std::nullopt;
}

QJsonArray displayNames(const QList<CockpitCardFacts>& terminals) {
  QJsonArray names;
  for (const CockpitCardFacts& t : terminals) names.append(t.displayName());
  return names;
}

QJsonObject noSuchTerminal(const QString& name, const QList<CockpitCardFacts>& terminals) {
  QJsonObject reply = SessionQueryOps::error(QStringLiteral("your session has no terminal named: ") + name);
  reply.insert(QLatin1String("yours"), displayNames(terminals));
  return reply;
}

// The first control character a shell would act on rather than show: C0 but TAB (line breaks are
// refused before), then DEL, then C1.
std::optional<char32_t> controlCharacter(const QString& text) {
  const QList<uint> points = text.toUcs4();
  const auto first = [&points](auto&& matches) -> std::optional<char32_t> {
    for (uint p : points)
      if (matches(p)) return char32_t(p);
    return std::nullopt;
  };
  if (auto c0 = first([](uint p) { return p < 0x20 && p != 0x09; })) return c0;
  if (auto del = first([](uint p) { return p == 0x7F; })) return del;
  return first([](uint p) { return p >= 0x80 && p <= 0x9F; });
}

}  // namespace

QList<CockpitCardFacts> SessionQueryOps::cockpitCards() const {
  if (!neighbours_.cockpitCards) return {};
  return neighbours_.cockpitCards().value_or(QList<CockpitCardFacts>{});
}

std::optional<CockpitCardFacts> SessionQueryOps::callerCockpitSession(const std::optional<SessionCard>& caller) const {
  if (!caller) return std::nullopt;
  for (const CockpitCardFacts& card : cockpitCards())
    if (card.resolvedSessionId && *card.resolvedSessionId == caller->sessionId) return card;
  return std::nullopt;
}

QList<CockpitCardFacts> SessionQueryOps::ownTerminals(const std::optional<CockpitCardFacts>& card) const {
  QList<CockpitCardFacts> own;
  if (!card) return own;
  for (const CockpitCardFacts& each : cockpitCards())
    if (each.isShell && each.parentSessionId == card->id) own.append(each);
  return own;
}

int SessionQueryOps::otherTerminalCount(const CockpitCardFacts& card) const {
  int count = 0;
  for (const CockpitCardFacts& each : cockpitCards())
    if (each.isShell && each.parentSessionId && *each.parentSessionId != card.id) ++count;
  return count;
}

QJsonObject SessionQueryOps::noTerminalOfYourOwn(const std::optional<CockpitCardFacts>& card) const {
  if (!card) return {{QLatin1String("note"), kNotACard}};
  QJsonObject reply{{QLatin1String("note"), kNoTerminal}};
  if (const int others = otherTerminalCount(*card); others > 0) {
    reply.insert(QLatin1String("open_on_other_cards"), others);
    reply.insert(QLatin1String("scope"), kOtherScope);
  }
  return reply;
}

QJsonObject SessionQueryOps::terminalRow(const CockpitCardFacts& terminal, int lines) const {
  QJsonObject row{{QLatin1String("terminal"), terminal.displayName()},
                  {QLatin1String("id"), shortId(terminal.id)},
                  {QLatin1String("cwd"), terminal.cwd},
                  {QLatin1String("running"), terminal.running}};
  std::optional<QString> text;
  if (neighbours_.terminalCapture) text = neighbours_.terminalCapture(terminal.id, lines, kMaxCaptureChars);
  if (text && !text->isEmpty()) {
    row.insert(QLatin1String("lines_returned"), text->split(u'\n', Qt::SkipEmptyParts).size());
    row.insert(QLatin1String("text"), *text);
  } else {
    row.insert(QLatin1String("note"), terminal.running ? QStringLiteral("terminal is empty")
                                                       : QStringLiteral("terminal is not running; nothing to read"));
  }
  return row;
}

QJsonObject SessionQueryOps::terminalReadPayload(const std::optional<SessionCard>& caller, const QJsonObject& obj) {
  const std::optional<CockpitCardFacts> card = callerCockpitSession(caller);
  const QList<CockpitCardFacts> terminals = ownTerminals(card);
  if (terminals.isEmpty()) {
    QJsonObject reply = noTerminalOfYourOwn(card);
    reply.insert(QLatin1String("terminals"), QJsonArray{});
    return reply;
  }
  std::optional<int> lines;
  if (const auto asked = integerValue(obj.value(QLatin1String("lines"))))
    lines = int(std::clamp<qsizetype>(*asked, 1, kMaxLines));
  const QString name = textValue(obj.value(QLatin1String("terminal"))).value_or(QString());
  if (!name.isEmpty()) {
    const auto found = terminalNamed(name, terminals);
    if (!found) return noSuchTerminal(name, terminals);
    return {{QLatin1String("terminals"), QJsonArray{terminalRow(*found, lines.value_or(kOneTerminalLines))}}};
  }
  QJsonArray rows;
  for (const CockpitCardFacts& t : terminals) rows.append(terminalRow(t, lines.value_or(kPreviewLines)));
  QJsonObject reply{{QLatin1String("terminals"), rows}};
  if (!lines)
    reply.insert(QLatin1String("note"), QStringLiteral("Preview: the last ") + QString::number(kPreviewLines) +
                                            QStringLiteral(" lines of each. Pass ") +
                                            QStringLiteral("`terminal` to read one, and `lines` for how much of it."));
  return reply;
}

QJsonObject SessionQueryOps::terminalWritePayload(const std::optional<SessionCard>& caller, const QJsonObject& obj) {
  const QString name = textValue(obj.value(QLatin1String("terminal"))).value_or(QString());
  if (name.isEmpty()) return error(QStringLiteral("missing `terminal`: name it as `terminal_read` prints it"));
  const QString text = textValue(obj.value(QLatin1String("text"))).value_or(QString());
  if (text.isEmpty()) return error(QStringLiteral("missing `text`"));
  if (text.contains(u'\n') || text.contains(u'\r')) return error(kSingleLine);
  // Escape, Ctrl-C, Ctrl-O or the end of a bracketed paste would act in the shell, not wait there.
  if (const auto control = controlCharacter(text)) {
    const QString code = QString::number(uint(*control), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return error(QStringLiteral("`text` may hold no control characters (found U+%1); this tool types printable "
                                "text only.")
                     .arg(code));
  }
  const std::optional<CockpitCardFacts> card = callerCockpitSession(caller);
  const QList<CockpitCardFacts> terminals = ownTerminals(card);
  if (terminals.isEmpty()) {
    QJsonObject reply = noTerminalOfYourOwn(card);
    reply.insert(QLatin1String("error"), QStringLiteral("there is no terminal of your own to type into"));
    return reply;
  }
  if (const auto target = terminalNamed(name, terminals)) {
    if (!neighbours_.agentPaste || !neighbours_.agentPaste(target->id, text))
      return error(QStringLiteral("terminal `") + target->displayName() +
                   QStringLiteral("` is not running, so nothing was typed"));
    return {{QLatin1String("ok"), true},
            {QLatin1String("terminal"), target->displayName()},
            {QLatin1String("typed_chars"), Graphemes::count(text)},
            {QLatin1String("submitted"), false},
            {QLatin1String("note"), kTyped}};
  }
  const QString lower = name.toLower();
  for (const CockpitCardFacts& each : cockpitCards())
    if (each.isShell && each.parentSessionId && *each.parentSessionId != card->id &&
        each.displayName().toLower() == lower)
      return error(QStringLiteral("`") + name + QStringLiteral("` is a terminal of another card, not of your session. You ") +
                   QStringLiteral("can only type into your own; do not try to reach that one."));
  return noSuchTerminal(name, terminals);
}
