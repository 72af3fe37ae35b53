// The three webhook channels and the three shapes of a Teams message, with their raw values.
#pragma once

#include "kit/raw_value_table.h"

enum class AlertProvider { ntfy, telegram, teams };

enum class TeamsPayloadStyle { messageCard, adaptiveCardDirect, adaptiveCardWrapped };

namespace AlertProviders {

inline constexpr RawValueTable<AlertProvider, 3> kRaw{{{
    {AlertProvider::ntfy, "ntfy"},
    {AlertProvider::telegram, "telegram"},
    {AlertProvider::teams, "teams"},
}}};

inline constexpr RawValueTable<TeamsPayloadStyle, 3> kStyleRaw{{{
    {TeamsPayloadStyle::messageCard, "messageCard"},
    {TeamsPayloadStyle::adaptiveCardDirect, "adaptiveCardDirect"},
    {TeamsPayloadStyle::adaptiveCardWrapped, "adaptiveCardWrapped"},
}}};

}  // namespace AlertProviders
