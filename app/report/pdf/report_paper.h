// The fixed light palette of the report's PDF pages, the same in every export whatever the
// desktop's appearance.
#pragma once

#include <QColor>

namespace ReportPaper {

inline const QColor background{244, 237, 226};
inline const QColor surface{251, 247, 239};
inline const QColor textPrimary{43, 38, 32};
inline const QColor textSecondary{107, 97, 87};
inline const QColor textTertiary{154, 144, 134};
inline const QColor accent{193, 95, 60};
inline const QColor working{110, 142, 99};
inline const QColor waiting{187, 132, 56};
inline const QColor cockpit{95, 132, 160};
inline const QColor rowFill = QColor::fromRgbF(0, 0, 0, 0.045f);
inline const QColor hairline = QColor::fromRgbF(0, 0, 0, 0.1f);
// Unobserved time in the timeline and its legend.
inline const QColor unobserved = QColor::fromRgbF(0, 0, 0, 0.2f);

}  // namespace ReportPaper
