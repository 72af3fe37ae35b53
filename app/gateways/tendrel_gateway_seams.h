// Hands the supervisor the gateways' Messages API base URL, the agent's token and the advisor
// request, and the usage views' number forms.
#pragma once

namespace TendrelGatewaySeams {

void install();

}  // namespace TendrelGatewaySeams
