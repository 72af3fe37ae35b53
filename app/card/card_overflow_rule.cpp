#include "card/card_overflow_rule.h"

namespace CardOverflowRule {

bool temItensDoCard(const Inputs& inputs) {
  return inputs.favoriteKey || inputs.renameTarget || inputs.shell || inputs.tiny;
}

bool temOverflow(const Inputs& inputs) {
  return inputs.tiny || temItensDoCard(inputs) || inputs.needsRestart || inputs.vaultsAvailable || !inputs.shell;
}

}  // namespace CardOverflowRule
