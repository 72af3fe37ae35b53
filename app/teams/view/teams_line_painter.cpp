#include "teams/view/teams_line_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <QPainterPath>

#include "teams/group_colour.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

// Named rather than anonymous: the unity build joins this file with others that have helpers
// of these short names.
namespace TeamsLineDrawing {

using Kind = TeamsLine::Kind;
using Part = TeamsLinePainter::Part;
constexpr int kButton = 16;
constexpr int kRadius = 6;

QColor faded(QColor color, double opacity) {
  color.setAlphaF(color.alphaF() * opacity);
  return color;
}

QRect rightButton(const QRect& rect, int slot) {
  const int right = rect.right() - 6 - slot * (kButton + 2);
  return {right - kButton + 1, rect.center().y() - kButton / 2 + 1, kButton, kButton};
}

void fillRounded(QPainter& p, const QRect& rect, const QColor& color) {
  if (color.alpha() == 0) return;
  QPainterPath path;
  path.addRoundedRect(QRectF(rect), kRadius, kRadius);
  p.fillPath(path, color);
}

QColor background(const TeamsLine& line, const TeamsLinePainter::Look& look) {
  const QColor accent = Theme::Colors::accent();
  if (look.dropTarget) return faded(accent, 0.3);
  if (!line.selected) return Qt::transparent;
  switch (line.kind) {
    case Kind::all: return faded(accent, 0.18);
    case Kind::groupHeader: return faded(GroupColour::of(line.colorHex).value_or(accent), 0.2);
    case Kind::ungroupedHeader: return faded(accent, 0.2);
    case Kind::member:
    case Kind::session: return faded(accent, 0.16);
    default: return Qt::transparent;
  }
}

void text(QPainter& p, const QRect& rect, const QString& value, const QFont& font, const QColor& color) {
  p.setFont(font);
  p.setPen(color);
  p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(value, Qt::ElideRight, rect.width()));
}

void symbol(QPainter& p, const QString& name, int x, const QRect& row, int size, const QColor& color) {
  Symbols::paint(p, name, QRectF(x, row.center().y() - size / 2.0 + 0.5, size, size), color);
}

void button(QPainter& p, const QString& name, const QRect& rect, const QColor& tint, bool hovered) {
  if (hovered) fillRounded(p, rect, Theme::Colors::rowFill());
  Symbols::paint(p, name, QRectF(rect).adjusted(2.5, 2.5, -2.5, -2.5), hovered ? Theme::Colors::textPrimary() : tint);
}

void stateDot(QPainter& p, EstadoDaSessao estado, const QRect& frame, bool pulse) {
  const QPointF c = QRectF(frame).center();
  p.setRenderHint(QPainter::Antialiasing);
  switch (estado) {
    case EstadoDaSessao::closed:
      p.setPen(QPen(faded(Theme::Colors::textTertiary(), 0.6), 1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, 3.0, 3.0);
      return;
    case EstadoDaSessao::idle:
      p.setPen(Qt::NoPen);
      p.setBrush(Theme::Colors::liveGreen());
      p.drawEllipse(c, 3.5, 3.5);
      return;
    case EstadoDaSessao::working:
      Symbols::paint(p, QStringLiteral("ellipsis"), QRectF(frame).adjusted(1, 0, -1, 0),
                     faded(Theme::Colors::liveGreen(), pulse ? 0.45 : 1.0));
      return;
    case EstadoDaSessao::waiting:
      p.setPen(QPen(faded(Theme::Colors::cancel(), 0.3), 3));
      p.setBrush(Theme::Colors::cancel());
      p.drawEllipse(c, 3.5, 3.5);
      return;
    case EstadoDaSessao::asleep:
      Symbols::paint(p, QStringLiteral("moon.zzz"), QRectF(c.x() - 5, c.y() - 5, 10, 10), Theme::Colors::textTertiary());
      return;
  }
}

// The symbol at 10 points in its 11-point frame.
void programIcon(QPainter& p, TeamsLine::Program program, const QRect& frame) {
  const auto draw = [&](const char* name, const QColor& color) {
    Symbols::paint(p, QString::fromLatin1(name), QRectF(frame.left(), frame.center().y() - 5 + 0.5, 10, 10), color);
  };
  switch (program) {
    case TeamsLine::Program::none: return;
    case TeamsLine::Program::shell: return draw("terminal", Theme::Colors::textTertiary());
    case TeamsLine::Program::worktreeAgent: return draw("square.stack.3d.up", Theme::Colors::cancel());
    case TeamsLine::Program::agent: return draw("sparkle", Theme::Colors::accent());
  }
}

// Where a row's program icon stands: 11 points wide after the state dot (a session or member
// row) or the star (a favourite).
QRect programFrame(const TeamsLine& line, const QRect& rect) {
  const int left = rect.left() + (line.kind == Kind::favorite ? 14 + 9 + 5 : 12 + 14 + 5);
  return {left, rect.center().y() - 5, 11, 11};
}

void paintGroupHeader(QPainter& p, const TeamsLine& line, const QRect& rect, const TeamsLinePainter::Look& look) {
  const QRect dot = TeamsLinePainter::partRect(line, rect, Part::colorDot);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Theme::Colors::hairline(), 0.5));
  p.setBrush(GroupColour::of(line.colorHex).value_or(faded(Theme::Colors::textSecondary(), 0.35)));
  p.drawEllipse(QRectF(dot).adjusted(3.25, 3.25, -3.25, -3.25));
  if (look.editing) return;
  const QFont font = DisplayFonts::system(13, line.selected ? QFont::DemiBold : QFont::Normal);
  const QString count = QString::number(line.count);
  const QFont small = DisplayFonts::system(11);
  const int countWidth = QFontMetrics(small).horizontalAdvance(count);
  const QRect pencil = TeamsLinePainter::partRect(line, rect, Part::pencil);
  text(p, QRect(pencil.right() + 4, rect.top(), countWidth + 2, rect.height()), count, small, Theme::Colors::textSecondary());
  const QRect name = TeamsLinePainter::nameRect(line, rect);
  const int nameWidth = std::min(QFontMetrics(font).horizontalAdvance(line.text) + 1, name.width() - (line.scopeSymbol ? 14 : 0));
  text(p, QRect(name.left(), rect.top(), nameWidth, rect.height()), line.text, font, Theme::Colors::textPrimary());
  if (line.scopeSymbol) symbol(p, *line.scopeSymbol, name.left() + nameWidth + 4, rect, 10, Theme::Colors::textSecondary());
  button(p, QStringLiteral("pencil"), pencil, Theme::Colors::textSecondary(), look.hovered && look.hoveredPart == Part::pencil);
}

void paintSessionRow(QPainter& p, const TeamsLine& line, const QRect& rect, const TeamsLinePainter::Look& look) {
  stateDot(p, line.estado, QRect(rect.left() + 12, rect.center().y() - 6, 14, 13), look.pulse);
  programIcon(p, line.program, programFrame(line, rect));
  if (look.editing) return;
  const QFont font = DisplayFonts::system(12, line.selected ? QFont::DemiBold : QFont::Normal);
  text(p, TeamsLinePainter::nameRect(line, rect), line.text, font,
       line.inativo || line.estado == EstadoDaSessao::asleep ? Theme::Colors::textSecondary() : Theme::Colors::textPrimary());
  const QRect pencil = TeamsLinePainter::partRect(line, rect, Part::pencil);
  if (!pencil.isEmpty())
    button(p, QStringLiteral("pencil"), pencil, Theme::Colors::textSecondary(), look.hovered && look.hoveredPart == Part::pencil);
  const QRect reopen = TeamsLinePainter::partRect(line, rect, Part::reopen);
  if (!reopen.isEmpty())
    button(p, line.canResume ? QStringLiteral("play.circle") : QStringLiteral("plus.circle"), reopen,
           Theme::Colors::accent(), look.hovered && look.hoveredPart == Part::reopen);
}

void paintFavorite(QPainter& p, const TeamsLine& line, const QRect& rect, const TeamsLinePainter::Look& look) {
  symbol(p, QStringLiteral("star.fill"), rect.left() + 14, rect, 9, Theme::Colors::cancel());
  programIcon(p, line.program, programFrame(line, rect));
  text(p, TeamsLinePainter::nameRect(line, rect), line.text, DisplayFonts::system(12),
       line.open ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary());
  const QRect play = TeamsLinePainter::partRect(line, rect, Part::reopen);
  if (play.isEmpty()) return;
  const QColor tint = line.canResume ? Theme::Colors::accent() : faded(Theme::Colors::textTertiary(), 0.5);
  button(p, QStringLiteral("play.circle"), play, tint, line.canResume && look.hovered && look.hoveredPart == Part::reopen);
}

void paintFavoritesHeader(QPainter& p, const TeamsLine& line, const QRect& rect) {
  const QColor color = Theme::Colors::textSecondary();
  symbol(p, line.open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), rect.left() + 6, rect, 9, color);
  symbol(p, QStringLiteral("star.fill"), rect.left() + 6 + 9 + 4, rect, 10, color);
  text(p, rect.adjusted(6 + 9 + 4 + 10 + 4, 0, -6, 0), line.text, DisplayFonts::system(12), color);
}

}  // namespace TeamsLineDrawing

namespace TeamsLinePainter {

using namespace TeamsLineDrawing;

int height(const TeamsLine& line) {
  switch (line.kind) {
    case Kind::favoritesHeader: return 24;
    case Kind::favorite: return 20;
    case Kind::all:
    case Kind::groupHeader: return 26;
    case Kind::ungroupedHeader: return 32;  // 6 points above its block
    case Kind::emptyHint: return 18;
    case Kind::member:
    case Kind::session: return 22;
  }
  return 22;
}

QRect partRect(const TeamsLine& line, const QRect& rect, Part part) {
  if (part == Part::program) {
    const bool row = line.kind == Kind::member || line.kind == Kind::session || line.kind == Kind::favorite;
    return row && line.program != TeamsLine::Program::none ? programFrame(line, rect) : QRect();
  }
  switch (line.kind) {
    case Kind::groupHeader:
      if (part == Part::colorDot) return {rect.left() + 6 - 3, rect.center().y() - 8 + 1, 16, 16};
      if (part == Part::pencil) {
        const int countWidth = QFontMetrics(DisplayFonts::system(11)).horizontalAdvance(QString::number(line.count));
        return {rect.right() - 6 - countWidth - 4 - kButton + 1, rect.center().y() - kButton / 2 + 1, kButton, kButton};
      }
      return {};
    case Kind::member:
    case Kind::session: {
      const bool reopen = line.member && line.inativo;
      if (part == Part::reopen) return reopen ? rightButton(rect, 0) : QRect();
      if (part == Part::pencil) return line.sessionId ? rightButton(rect, reopen ? 1 : 0) : QRect();
      return {};
    }
    case Kind::favorite: return part == Part::reopen && !line.open ? rightButton(rect, 0) : QRect();
    default: return {};
  }
}

Part partAt(const TeamsLine& line, const QRect& rect, const QPoint& point) {
  for (Part part : {Part::colorDot, Part::pencil, Part::reopen, Part::program})
    if (partRect(line, rect, part).contains(point)) return part;
  return Part::body;
}

QString programHelpKey(TeamsLine::Program program) {
  switch (program) {
    case TeamsLine::Program::none: return {};
    case TeamsLine::Program::shell: return QStringLiteral("Sidebar Program Shell");
    case TeamsLine::Program::worktreeAgent: return QStringLiteral("Sidebar Program Worktree");
    case TeamsLine::Program::agent: return QStringLiteral("Sidebar Program Agent");
  }
  return {};
}

QRect nameRect(const TeamsLine& line, const QRect& rect) {
  switch (line.kind) {
    case Kind::groupHeader: {
      const QRect pencil = partRect(line, rect, Part::pencil);
      return {rect.left() + 6 + 10 + 4, rect.top() + 2, pencil.left() - 4 - (rect.left() + 20), rect.height() - 4};
    }
    case Kind::member:
    case Kind::session:
    case Kind::favorite: {
      const int left = rect.left() + (line.kind == Kind::favorite ? 14 + 9 + 5 + 11 + 5 : 12 + 14 + 5 + 11 + 5);
      const QRect first = partRect(line, rect, line.sessionId && line.kind != Kind::favorite ? Part::pencil : Part::reopen);
      const int right = first.isEmpty() ? rect.right() - 6 : first.left() - 4;
      return {left, rect.top() + 1, right - left, rect.height() - 2};
    }
    default: return rect.adjusted(6, 0, -6, 0);
  }
}

void paint(QPainter& p, const TeamsLine& line, const QRect& full, const Look& look) {
  p.save();
  // The ungrouped header keeps 6 points above its block.
  const QRect rect = line.kind == Kind::ungroupedHeader ? full.adjusted(0, 6, 0, 0) : full;
  fillRounded(p, rect, background(line, look));
  switch (line.kind) {
    case Kind::favoritesHeader: paintFavoritesHeader(p, line, rect); break;
    case Kind::favorite: paintFavorite(p, line, rect, look); break;
    case Kind::all:
      text(p, rect.adjusted(6, 0, -6, 0), line.text, DisplayFonts::system(13, line.selected ? QFont::DemiBold : QFont::Normal),
           Theme::Colors::textPrimary());
      break;
    case Kind::ungroupedHeader:
      text(p, rect.adjusted(6, 0, -6, 0), line.text, DisplayFonts::system(13, line.selected ? QFont::DemiBold : QFont::Normal),
           Theme::Colors::textSecondary());
      break;
    case Kind::groupHeader: paintGroupHeader(p, line, rect, look); break;
    case Kind::emptyHint:
      text(p, rect.adjusted(12, 0, -6, 0), line.text, DisplayFonts::system(11), Theme::Colors::textTertiary());
      break;
    case Kind::member:
    case Kind::session: paintSessionRow(p, line, rect, look); break;
  }
  p.restore();
}

QPixmap dragLabel(const QString& text, const QColor& color) {
  const QFont font = DisplayFonts::system(11);
  QPixmap label(QFontMetrics(font).horizontalAdvance(text) + 8, QFontMetrics(font).height() + 4);
  label.fill(Qt::transparent);
  QPainter painter(&label);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(label.rect(), Qt::AlignCenter, text);
  return label;
}

}  // namespace TeamsLinePainter
