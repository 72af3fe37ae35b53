#include "voice/speaker.h"

#include "decisions/pending_decision.h"
#include "voice/espeak_speech_output.h"

namespace {

constexpr double kAfterFirstSentence = 0.15;
constexpr double kAfterOption = 0.4;
constexpr int kLastReadOptionId = 4;

bool isEnglish(const QString& code) { return code == QLatin1String("en"); }

QString regionalDefault(const QString& code) {
  if (code == QLatin1String("pt")) return QStringLiteral("pt-BR");
  if (code == QLatin1String("en")) return QStringLiteral("en-US");
  return code;
}

}  // namespace

Speaker::Speaker(QObject* parent) : Speaker(nullptr, parent) {}

Speaker::Speaker(std::unique_ptr<SpeechOutput> output, QObject* parent) : QObject(parent), output_(std::move(output)) {}

Speaker::~Speaker() = default;

SpeechOutput& Speaker::output() {
  if (!output_) output_ = std::make_unique<EspeakSpeechOutput>();
  return *output_;
}

QString Speaker::idKey(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QList<Speaker::Segment> Speaker::permissionSegments(const QString& language) {
  if (isEnglish(language))
    return {{QStringLiteral("Permission requested."), kAfterFirstSentence},
            {QStringLiteral("Yes, always, no, or cancel."), 0}};
  return {{QStringLiteral("Permissão solicitada."), kAfterFirstSentence},
          {QStringLiteral("Sim, sempre, não, ou cancelar."), 0}};
}

std::optional<QList<Speaker::Segment>> Speaker::questionSegments(const PendingDecision& decision, int index,
                                                                 const QString& language) {
  if (index < 0 || index >= decision.questions.size()) return std::nullopt;
  const DecisionQuestion& question = decision.questions.at(index);
  QList<Segment> segments{{question.prompt, kAfterFirstSentence}};
  const QString word = isEnglish(language) ? QStringLiteral("Option") : QStringLiteral("Opção");
  for (const DecisionOption& option : question.options) {
    if (option.id > kLastReadOptionId) continue;
    segments.append({word + QLatin1Char(' ') + QString::number(option.id + 1) + QStringLiteral(": ") + option.label +
                         QLatin1Char('.'),
                     kAfterOption});
  }
  return segments;
}

QString Speaker::reviewSentence(int questionCount, const QString& language) {
  const QString count = QString::number(questionCount);
  if (isEnglish(language))
    return QStringLiteral("All %1 questions answered. Review, then hold thumbs up to send.").arg(count);
  return QStringLiteral("Todas as %1 perguntas respondidas. Revise e segure o joinha para enviar.").arg(count);
}

void Speaker::announcePermission(const PendingDecision& decision) {
  if (!isEnabled) return;
  const QString key = idKey(decision.id);
  if (announced_.contains(key)) return;
  announced_.insert(key);
  speak(permissionSegments(languageProvider()));
  Q_EMIT spoke(QStringLiteral("permission"), decision.id);
}

void Speaker::announceQuestion(const PendingDecision& decision, int index) {
  if (!isEnabled) return;
  const std::optional<QList<Segment>> segments = questionSegments(decision, index, languageProvider());
  if (!segments) return;
  const QString key = idKey(decision.id) + QLatin1Char('#') + QString::number(index);
  if (announced_.contains(key)) return;
  announced_.insert(key);
  speak(*segments);
  Q_EMIT spoke(QStringLiteral("question %1").arg(index), decision.id);
}

void Speaker::announceReview(const PendingDecision& decision) {
  if (!isEnabled) return;
  speak({{reviewSentence(static_cast<int>(decision.questions.size()), languageProvider()), 0}});
  Q_EMIT spoke(QStringLiteral("review"), decision.id);
}

void Speaker::keepOnly(const QSet<QUuid>& ids) {
  QSet<QString> keys;
  for (const QUuid& id : ids) keys.insert(idKey(id));
  for (auto it = announced_.begin(); it != announced_.end();) {
    const qsizetype hash = it->indexOf(QLatin1Char('#'));
    const QString owner = hash < 0 ? *it : it->left(hash);
    if (keys.contains(owner))
      ++it;
    else
      it = announced_.erase(it);
  }
}

void Speaker::say(const QString& text) {
  if (!isEnabled || text.isEmpty()) return;
  speak({{text, 0}});
  Q_EMIT spoke(QStringLiteral("say"), QUuid());
}

bool Speaker::isSpeaking() const { return output_ && output_->isSpeaking(); }

void Speaker::stopSpeaking() {
  if (isSpeaking()) output_->stop();
}

void Speaker::speak(const QList<Segment>& segments) {
  const std::optional<QString> chosen = voice(languageProvider());
  output().speak(segments, chosen.value_or(QString()));
  Q_EMIT spokeSegments(segments);
}

std::optional<QString> Speaker::voice(const QString& code) {
  if (const auto it = voiceCache_.constFind(code); it != voiceCache_.constEnd()) return *it;
  const std::optional<QString> found = output().voiceFor(regionalDefault(code));
  // No voice: nothing is cached, so the next call asks again.
  if (found) voiceCache_.insert(code, *found);
  return found;
}
