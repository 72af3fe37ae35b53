#include "tendrel/tendrel_command.h"

namespace TendrelCommands {

QString rawValue(TendrelCommand command) {
  switch (command) {
    case TendrelCommand::compact:
      return QStringLiteral("/compact");
    case TendrelCommand::model:
      return QStringLiteral("/model");
    case TendrelCommand::clear:
      return QStringLiteral("/clear");
  }
  return {};
}

std::optional<TendrelCommand> fromRawValue(const QString& text) {
  for (TendrelCommand command : allCases)
    if (rawValue(command) == text) return command;
  return std::nullopt;
}

}  // namespace TendrelCommands
