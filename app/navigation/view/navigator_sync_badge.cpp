#include "navigation/view/navigator_sync_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "navigation/navigator_text_widths.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"

namespace {

constexpr qreal kSyncPadX = 5;
constexpr qreal kSyncPadY = 2;
constexpr qreal kSyncSpacing = 3;
constexpr qreal kSyncCountSpacing = 2;
constexpr qreal kSyncBranchSide = 8;

// Made once: resolving the desktop's fixed font is dear, and every rebuild measures each badge.
const QFont& syncCountFont() {
  static const QFont font = DisplayFonts::monospaced(8, QFont::DemiBold);
  return font;
}
const QFont& syncLabelFont() {
  static const QFont font = DisplayFonts::system(7, QFont::DemiBold);
  return font;
}

// The pieces from left to right, each with its width: what paint draws and sizeHint adds up.
struct Piece {
  enum class Kind { branch, ahead, behind, label } kind;
  QString text;
  qreal width;
};

std::vector<Piece> piecesOf(const NavigatorSyncBadge& badge) {
  std::vector<Piece> pieces;
  if (!badge.drawsSomething()) return pieces;
  if (badge.content().branchIcon) pieces.push_back({Piece::Kind::branch, {}, kSyncBranchSide});
  static NavigatorTextWidths counts(syncCountFont());
  static NavigatorTextWidths labels(syncLabelFont());
  if (auto ahead = badge.aheadText()) pieces.push_back({Piece::Kind::ahead, *ahead, counts.of(*ahead)});
  if (auto behind = badge.behindText()) pieces.push_back({Piece::Kind::behind, *behind, counts.of(*behind)});
  if (badge.content().label)
    pieces.push_back({Piece::Kind::label, *badge.content().label, labels.of(*badge.content().label)});
  return pieces;
}

qreal gapBefore(const Piece& previous, const Piece& next) {
  const bool counts = (previous.kind == Piece::Kind::ahead) && next.kind == Piece::Kind::behind;
  return counts ? kSyncCountSpacing : kSyncSpacing;
}

}  // namespace

NavigatorSyncBadge::NavigatorSyncBadge(Content content, QWidget* parent) : QWidget(parent), content_(content) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  sizeHint_ = measured();
}

void NavigatorSyncBadge::setContent(const Content& content) {
  if (content == content_) return;
  content_ = content;
  const QSize size = measured();
  if (size != sizeHint_) {
    sizeHint_ = size;
    updateGeometry();
  }
  update();
}

std::optional<QString> NavigatorSyncBadge::aheadText() const {
  if (content_.ahead < 1) return std::nullopt;
  return QStringLiteral("↑") + QString::number(content_.ahead);
}

std::optional<QString> NavigatorSyncBadge::behindText() const {
  if (content_.behind < 1) return std::nullopt;
  return QStringLiteral("↓") + QString::number(content_.behind);
}

QColor NavigatorSyncBadge::aheadColor() const {
  return content_.alarmAhead ? Theme::Colors::alarm() : Theme::Colors::textSecondary();
}

QSize NavigatorSyncBadge::measured() const {
  const auto pieces = piecesOf(*this);
  if (pieces.empty()) return {0, 0};
  qreal width = 2 * kSyncPadX;
  for (size_t i = 0; i < pieces.size(); ++i) width += pieces[i].width + (i ? gapBefore(pieces[i - 1], pieces[i]) : 0);
  const qreal height = std::max(QFontMetricsF(syncCountFont()).height(), kSyncBranchSide) + 2 * kSyncPadY;
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void NavigatorSyncBadge::paintEvent(QPaintEvent*) {
  const auto pieces = piecesOf(*this);
  if (pieces.empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  QPainterPath capsule;
  capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  p.fillPath(capsule, content_.branchIcon ? Theme::withOpacity(Theme::Colors::always(), 0.10)
                                          : Theme::Colors::rowFill());
  qreal x = kSyncPadX;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (i) x += gapBefore(pieces[i - 1], piece);
    if (piece.kind == Piece::Kind::branch) {
      Symbols::paint(p, QStringLiteral("arrow.triangle.branch"),
                     QRectF(x, bounds.center().y() - kSyncBranchSide / 2, kSyncBranchSide, kSyncBranchSide),
                     Theme::Colors::textTertiary());
    } else {
      const bool label = piece.kind == Piece::Kind::label;
      const QFont font = label ? syncLabelFont() : syncCountFont();
      const QColor color = piece.kind == Piece::Kind::ahead ? aheadColor()
                           : label                          ? Theme::Colors::textTertiary()
                                                            : Theme::Colors::textSecondary();
      const QFontMetricsF metrics(font);
      p.setFont(font);
      p.setPen(color);
      p.drawText(QPointF(x, bounds.center().y() + (metrics.ascent() - metrics.descent()) / 2), piece.text);
    }
    x += piece.width;
  }
}
