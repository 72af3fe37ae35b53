#include "decisions/stop_info.h"

StopInfo StopInfo::fromHookInput(const QJsonObject& input) {
  return StopInfo{input.value(QStringLiteral("session_id")).toString(),
                  input.value(QStringLiteral("cwd")).toString(),
                  input.value(QStringLiteral("transcript_path")).toString()};
}
