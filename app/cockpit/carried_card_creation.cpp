#include "cockpit/carried_card_creation.h"

CockpitSession::Creation carriedAgentCreation(const CockpitSession& origin, const QString& cwd, const QString& name) {
  CockpitSession::Creation creation;
  creation.cwd = cwd;
  creation.name = name;
  creation.vaultIds = origin.vaultIds();
  creation.modelChoice = origin.modelChoice();
  creation.modelChoiceBaseURL = origin.modelChoiceBaseURL();
  creation.groupId = origin.launchGroupId();
  creation.program = CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  return creation;
}
