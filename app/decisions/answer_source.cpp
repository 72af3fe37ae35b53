#include "decisions/answer_source.h"

namespace AnswerSources {

QString rawValue(AnswerSource source) {
  switch (source) {
    case AnswerSource::prompt: return QStringLiteral("prompt");
    case AnswerSource::key: return QStringLiteral("key");
    case AnswerSource::gesture: return QStringLiteral("gesture");
    case AnswerSource::control: return QStringLiteral("control");
    case AnswerSource::released: return QStringLiteral("released");
    case AnswerSource::answeredElsewhere: return QStringLiteral("answered elsewhere");
    case AnswerSource::cockpit: return QStringLiteral("cockpit");
    case AnswerSource::phone: return QStringLiteral("phone");
  }
  return QStringLiteral("prompt");
}

}  // namespace AnswerSources
