#include "interaction/agent_text_sender.h"

#include <memory>

#include "bridge/channel_client.h"
#include "cockpit/card_typing.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"

namespace AgentTextSender {

int send(CardTyping& typing, const QString& text, const SendDestination& destination) {
  int reached = 0;
  auto failureTold = std::make_shared<bool>(false);
  for (const AgentTarget& target : typing.resolve(destination)) {
    if (const QUuid* card = target.route.cockpitCard()) {
      // Raw typing would let the agent take the first line of a multi-line text as the prompt.
      reached += typing.broadcast(text, {*card}).sent;
      continue;
    }
    ++reached;
    ChannelClient::push(text, target, [failureTold](bool ok) {
      if (ok || *failureTold) return;
      *failureTold = true;
      Toaster::shared().show(localized(QStringLiteral("Cannot Send To Claude Code")), Toaster::Style::error);
    });
  }
  return reached;
}

}  // namespace AgentTextSender
