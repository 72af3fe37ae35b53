// Hands the supervisor the gateways' Messages API base URL, the agent's token and the advisor
// request.
#pragma once

namespace TendrelGatewaySeams {

void install();

}  // namespace TendrelGatewaySeams
