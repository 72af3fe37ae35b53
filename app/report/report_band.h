// The four bands of reported time, in report order. The raw words equal the names.
#pragma once

#include <QtGlobal>

#include "kit/raw_value_table.h"

enum class ReportBand : quint8 { working, awaitingHuman, idle, unobserved };

namespace ReportBands {

inline constexpr RawValueTable<ReportBand, 4> kRaw{{{
    {ReportBand::working, "working"},
    {ReportBand::awaitingHuman, "awaitingHuman"},
    {ReportBand::idle, "idle"},
    {ReportBand::unobserved, "unobserved"},
}}};

inline constexpr auto allCases = kRaw.allCases();

}  // namespace ReportBands
