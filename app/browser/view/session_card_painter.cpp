#include "browser/view/session_card_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include "browser/session_card_texts.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "markdown/markdown_inline.h"
#include "kit/text/outside_text.h"

namespace SessionCardPainter {

namespace {

constexpr int kPad = 12;
constexpr int kTitleHeight = 18;
constexpr int kSubtitleHeight = 30;
constexpr int kMetaHeight = 14;
constexpr int kMessageHeight = 40;
constexpr int kConflictHeight = 18;
constexpr int kStatsHeight = 30;
constexpr int kFooterHeight = 12;
constexpr int kGap = 8;

int afterTitle(const QRect& b) { return b.top() + kPad + kTitleHeight + kGap; }
int subtitleHeight(const SessionCard& card) { return card.subtitle() ? kSubtitleHeight + kGap : 0; }
int metaTop(const QRect& b, const SessionCard& card) { return afterTitle(b) + subtitleHeight(card); }
int messageTop(const QRect& b, const SessionCard& card) { return metaTop(b, card) + kMetaHeight + kGap; }
int inner(const QRect& b) { return b.width() - 2 * kPad; }

QColor cardDotColor(SessionCardTexts::DotTone tone) {
  switch (tone) {
    case SessionCardTexts::DotTone::ended: return Theme::withOpacity(Theme::Colors::textTertiary(), 0.5);
    case SessionCardTexts::DotTone::active: return Theme::Colors::allow();
    case SessionCardTexts::DotTone::blocked: return Theme::Colors::cancel();
    case SessionCardTexts::DotTone::idle: break;
  }
  return Theme::Colors::always();
}

void drawLine(QPainter& p, const QRect& rect, const QString& text, const QFont& font, const QColor& color) {
  p.setFont(font);
  p.setPen(color);
  const QString shown = QFontMetrics(font).elidedText(OutsideText::oneLine(text, SessionCardTexts::kLineChars), Qt::ElideRight, rect.width());
  p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Up to two wrapped lines, cut with an ellipsis at the end of the second.
void drawTwoLines(QPainter& p, const QRect& rect, const QString& text, const QFont& font, const QColor& color) {
  p.setFont(font);
  p.setPen(color);
  const QFontMetrics metrics(font);
  const QString line = OutsideText::oneLine(text, SessionCardTexts::kLineChars);
  const QString shown = metrics.elidedText(line, Qt::ElideRight, rect.width() * 2 - metrics.averageCharWidth() * 4);
  p.save();
  p.setClipRect(rect);
  p.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
  p.restore();
}

void paintTitleRow(QPainter& p, const QRect& b, const State& s) {
  const QRect dot = dotRect(b);
  p.setPen(Qt::NoPen);
  p.setBrush(cardDotColor(SessionCardTexts::dotTone(s.card)));
  p.drawEllipse(dot);
  int left = dot.right() + 5;
  if (s.card.isFavorite) {
    Symbols::paint(p, QStringLiteral("star.fill"), starRect(b, s.card), Theme::Colors::cancel());
    left = starRect(b, s.card).right() + 5;
  }
  const int right = (s.card.address() ? copyRect(b).left() : menuRect(b).left()) - 4;
  drawLine(p, QRect(left, b.top() + kPad, right - left, kTitleHeight), s.card.displayName(),
           DisplayFonts::system(13, QFont::DemiBold), Theme::Colors::textPrimary());
  if (s.card.address())
    Symbols::paint(p, s.copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), copyRect(b).adjusted(3, 3, -3, -3),
                   s.copied ? Theme::Colors::allow() : Theme::Colors::textTertiary());
  Symbols::paint(p, QStringLiteral("ellipsis"), menuRect(b).adjusted(2, 2, -2, -2), Theme::Colors::textTertiary());
}

void paintMeta(QPainter& p, const QRect& b, const SessionCard& card) {
  if (const auto subtitle = card.subtitle())
    drawTwoLines(p, QRect(b.left() + kPad, afterTitle(b), inner(b), kSubtitleHeight), *subtitle,
                 DisplayFonts::system(11), Theme::Colors::textSecondary());
  QString meta;
  const QString project = card.projectLabel();
  if (!project.isEmpty()) meta = project;
  if (card.usage && !card.usage->byModel.isEmpty())
    meta += (meta.isEmpty() ? QString() : QStringLiteral("  ")) + QStringLiteral("\u00B7 ") + card.usage->byModel.first().label;
  const QRect row(b.left() + kPad, metaTop(b, card), inner(b), kMetaHeight);
  int textLeft = row.left();
  if (!project.isEmpty()) {
    Symbols::paint(p, QStringLiteral("folder"), QRectF(row.left(), row.top() + 2, 10, 10), Theme::Colors::textTertiary());
    textLeft += 14;
  }
  drawLine(p, QRect(textLeft, row.top(), row.right() - textLeft, row.height()), meta, DisplayFonts::system(10),
           Theme::Colors::textTertiary());
}

void paintLastMessage(QPainter& p, const QRect& b, const SessionCard& card) {
  const QRect rect = lastMessageRect(b, card);
  if (rect.isEmpty()) return;
  p.setPen(Qt::NoPen);
  p.setBrush(Theme::Colors::rowFill());
  p.drawRoundedRect(rect, 8, 8);
  const bool user = card.lastMessage->role == TranscriptMessage::Role::User;
  Symbols::paint(p, user ? QStringLiteral("person.fill") : QStringLiteral("sparkle"),
                 QRectF(rect.left() + 4, rect.top() + 5, 9, 9), Theme::Colors::textTertiary());
  const QString preview = MarkdownInline::cached(card.lastMessage->preview(), false).text;
  drawTwoLines(p, rect.adjusted(17, 4, -4, -4), preview, DisplayFonts::system(11), Theme::Colors::textSecondary());
}

void paintConflicts(QPainter& p, const QRect& b, const State& s) {
  if (s.conflicts.isEmpty()) return;
  const QRect rect = conflictRect(b, s.card, true);
  p.setPen(Qt::NoPen);
  p.setBrush(Theme::withOpacity(Theme::Colors::cancel(), 0.12));
  p.drawRoundedRect(rect, 6, 6);
  Symbols::paint(p, QStringLiteral("exclamationmark.triangle.fill"), QRectF(rect.left() + 8, rect.top() + 4, 9, 9),
                 Theme::Colors::cancel());
  drawLine(p, rect.adjusted(21, 0, -8, 0), SessionCardTexts::conflictText(s.conflicts), DisplayFonts::system(10),
           Theme::Colors::cancel());
}

void paintStat(QPainter& p, int left, int top, const QString& value, const QString& label) {
  drawLine(p, QRect(left, top, 70, 16), value, DisplayFonts::tabularDigits(DisplayFonts::system(12, QFont::Medium)),
           Theme::Colors::textPrimary());
  drawLine(p, QRect(left, top + 17, 70, 12), label, DisplayFonts::system(9), Theme::Colors::textTertiary());
}

void paintStats(QPainter& p, const QRect& b, const SessionCard& card) {
  const int top = footerRect(b).top() - kGap - kStatsHeight;
  p.setPen(Theme::Colors::hairline());
  p.drawLine(b.left() + kPad, top - kGap, b.right() - kPad, top - kGap);
  QList<std::pair<QString, QString>> stats{
      {SessionCardTexts::costText(card), localized(QStringLiteral("Session Cost"))},
      {SessionCardTexts::tokensText(card), localized(QStringLiteral("Session Tokens"))},
      {SessionCardTexts::turnsText(card), localized(QStringLiteral("Session Turns"))}};
  if (const auto span = SessionCardTexts::spanText(card)) stats.append({*span, localized(QStringLiteral("Session Span"))});
  const int step = std::max(56, inner(b) / 4);
  for (qsizetype i = 0; i < stats.size(); ++i)
    paintStat(p, b.left() + kPad + int(i) * step, top, stats[i].first, stats[i].second);
}

void paintFooter(QPainter& p, const QRect& b, const SessionCard& card) {
  const SessionCardTexts::Footer footer = SessionCardTexts::footer(card);
  const QColor color = footer == SessionCardTexts::Footer::addressable ? Theme::Colors::allow() : Theme::Colors::textTertiary();
  const QRect rect = footerRect(b);
  const QString symbol = footer == SessionCardTexts::Footer::ended ? QStringLiteral("moon.zzz")
                                                                   : QStringLiteral("antenna.radiowaves.left.and.right");
  Symbols::paint(p, symbol, QRectF(rect.left(), rect.top() + 1, 10, 10), color);
  drawLine(p, rect.adjusted(14, 0, 0, 0), localized(SessionCardTexts::footerKey(footer)), DisplayFonts::system(9), color);
}

// The card's rounded face with its edge (1 point of hairline, 2 of accent on a drop target) as a
// filled ring inside the face's outline.
void drawFace(QPainter& p, const QRectF& outer, qreal edge, const QColor& face, const QColor& edgeColor) {
  const QRectF inner = outer.adjusted(edge, edge, -edge, -edge);
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addRoundedRect(outer, 12, 12);
  ring.addRoundedRect(inner, 12 - edge, 12 - edge);
  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawRoundedRect(inner, 12 - edge, 12 - edge);
  p.setBrush(edgeColor);
  p.drawPath(ring);
}

// Every card of a width looks the same under its texts: the face is drawn once per size, colours
// and pixel ratio and then copied, since rasterising its antialiased outline costs more than all
// the card's texts together.
void paintFace(QPainter& p, const QRect& b, bool dropTarget) {
  const QColor face = Theme::Colors::surface();
  const QColor edgeColor = dropTarget ? Theme::Colors::accent() : Theme::Colors::hairline();
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QString key = QStringLiteral("sessions.cardFace:%1x%2@%3:%4:%5:%6")
                          .arg(b.width())
                          .arg(b.height())
                          .arg(ratio)
                          .arg(face.rgba())
                          .arg(edgeColor.rgba())
                          .arg(dropTarget ? 2 : 1);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QPixmap((QSizeF(b.size()) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawFace(painter, QRectF(QPointF(0, 0), QSizeF(b.size())), dropTarget ? 2 : 1, face, edgeColor);
    painter.end();
    QPixmapCache::insert(key, pixmap);
  }
  p.drawPixmap(b.topLeft(), pixmap);
}

}  // namespace

QRect dotRect(const QRect& b) { return {b.left() + kPad, b.top() + kPad + (kTitleHeight - 7) / 2, 7, 7}; }
QRect starRect(const QRect& b, const SessionCard&) { return {b.left() + kPad + 11, b.top() + kPad + 3, 12, 12}; }
QRect menuRect(const QRect& b) { return {b.right() - kPad - 16, b.top() + kPad, 16, kTitleHeight}; }
QRect copyRect(const QRect& b) { return {b.right() - kPad - 16 - 4 - 18, b.top() + kPad, 18, kTitleHeight}; }
QRect footerRect(const QRect& b) { return {b.left() + kPad, b.bottom() - kPad - kFooterHeight, inner(b), kFooterHeight}; }

QRect lastMessageRect(const QRect& b, const SessionCard& card) {
  if (!card.lastMessage) return {};
  return {b.left() + kPad, messageTop(b, card), inner(b), kMessageHeight};
}

QRect conflictRect(const QRect& b, const SessionCard& card, bool hasConflicts) {
  if (!hasConflicts) return {};
  const int top = messageTop(b, card) + (card.lastMessage ? kMessageHeight + kGap : 0);
  return {b.left() + kPad, top, inner(b), kConflictHeight};
}

void paint(QPainter& p, const QRect& b, const State& s) {
  p.setRenderHint(QPainter::Antialiasing);
  paintFace(p, b, s.dropTarget);
  paintTitleRow(p, b, s);
  paintMeta(p, b, s.card);
  paintLastMessage(p, b, s.card);
  paintConflicts(p, b, s);
  paintStats(p, b, s.card);
  paintFooter(p, b, s.card);
}

}  // namespace SessionCardPainter
