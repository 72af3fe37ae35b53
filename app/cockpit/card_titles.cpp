// The session titles read from the transcripts, and the names a card goes by.
#include "cockpit/card_titles.h"

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"

namespace {

// Titles are read on the first tick and then on every fifth.
constexpr int kTitleEvery = 5;

// A card's transcript title, else the name of its live session when that has one.
std::optional<QString> titleOrLiveName(const QHash<QUuid, QString>& titles, const QHash<QUuid, LiveSession>& resolved,
                                       const QUuid& id) {
  if (const auto title = titles.constFind(id); title != titles.cend()) return *title;
  if (const auto live = resolved.constFind(id); live != resolved.cend() && live->name) return *live->name;
  return std::nullopt;
}

}  // namespace

CardTitles::CardTitles(CardRegistry& registry, LiveMatching& live, CCTranscriptReader& reader, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), reader_(reader) {}

void CardTitles::refreshTitles(const QHash<QUuid, LiveSession>& resolved) {
  ++titleTick_;
  Q_EMIT titleTickChanged();
  if (titleTick_ % kTitleEvery != 1) return;
  QList<CCTranscriptReader::Alvo> alvos;
  QSet<QUuid> matched;
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
    alvos.append({it.key(), it->sessionId});
    matched.insert(it.key());
  }
  // A newer pass supersedes this one: its answer is then dropped, as it is after quit.
  const int pass = ++titlePass_;
  QPointer<CardTitles> self(this);
  auto done = [self, pass, matched](QList<CCTranscriptReader::CardTitle> answers) {
    if (self) self->applyTitles(pass, answers, matched);
  };
  if (readTitles)
    readTitles(alvos, done);
  else
    reader_.sessionTitles(alvos, done);
}

void CardTitles::applyTitles(int pass, const QList<CCTranscriptReader::CardTitle>& answers,
                             const QSet<QUuid>& matched) {
  if (pass != titlePass_ || cards_.terminated()) return;
  QHash<QUuid, QString> titles = titles_;
  for (const CCTranscriptReader::CardTitle& answer : answers) titles.insert(answer.cardId, answer.title);
  // Cards that lost their live session, and closed cards, lose their title.
  for (auto it = titles.begin(); it != titles.end();) it = matched.contains(it.key()) ? std::next(it) : titles.erase(it);
  titles_ = titles;
  Q_EMIT titlesChanged();
}

void CardTitles::retitle(const QUuid& cardId, const QString& title) {
  if (titles_.value(cardId) == title) return;
  titles_.insert(cardId, title);
  Q_EMIT titlesChanged();
}

QString CardTitles::presentedName(const CockpitSession& session) const {
  return titleOrLiveName(titles_, live_.resolved(), session.id()).value_or(session.requestedName());
}

QString CardTitles::cardDisplayName(const CockpitSession& session) const {
  // Targets and notices keep the requested name; the card and the lists that show it use the rename.
  return titleOrLiveName(titles_, live_.resolved(), session.id())
      .value_or(session.localName().value_or(session.requestedName()));
}

QString CardTitles::displayName(const std::optional<QString>& sessionId, const QString& fallback) {
  return displayName(SessionPrefs::shared().aliases(), sessionId, fallback);
}

QString CardTitles::displayName(const QHash<QString, QString>& aliases, const std::optional<QString>& sessionId,
                                const QString& fallback) {
  if (!sessionId) return fallback;
  const QString alias = aliases.value(*sessionId);
  return alias.isEmpty() ? fallback : alias;
}
