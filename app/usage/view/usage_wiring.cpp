#include "usage/view/usage_wiring.h"

#include "gateways/messages_client.h"
#include "usage/view/usage_overlay_controller.h"

namespace UsageWiring {

WiringUndo wire(UsageOverlayController& dashboard) {
  dashboard.advisorRequest = [](const QString& dataset, QObject* context, UsageAdvisor::Done done) {
    MessagesClient::advise(dataset, std::nullopt, UsageAdvisor::kLabel, context,
                           [done = std::move(done)](const MessagesClient::Outcome& outcome) {
                             done(outcome.isSuccess(), outcome.text());
                           });
  };
  return [dashboard = &dashboard] { dashboard->advisorRequest = nullptr; };
}

}  // namespace UsageWiring
