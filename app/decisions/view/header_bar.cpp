#include "decisions/view/header_bar.h"

#include <QFontMetricsF>
#include <QPainter>

#include "decisions/view/counter_texts.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"

namespace {

constexpr qreal kSpacing = 8;
constexpr qreal kDot = 8;

QFont kindFont() {
  QFont f = DisplayFonts::system(12, QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  return f;
}
QFont sessionFont() { return DisplayFonts::system(12, QFont::Medium); }
QFont countFont() { return DisplayFonts::system(DisplayFonts::TextStyle::caption2, QFont::Bold); }
QFont elapsedFont() { return DisplayFonts::monospaced(DisplayFonts::TextStyle::caption2); }

}  // namespace

struct HeaderBar::Layout {
  QString title;  // kind, or the disconnected banner
  QRectF dot, title_, camera, session, count, elapsed;
  QString sessionText, countText, elapsedText;
};

HeaderBar::HeaderBar(QWidget* parent)
    : QWidget(parent),
      showAgent_(new IconButton(QStringLiteral("location.fill"), localized(QStringLiteral("Show Claude Code")), this)),
      stopAudio_(new IconButton(QStringLiteral("speaker.slash.fill"), localized(QStringLiteral("Stop audio")), this)),
      close_(new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Close panel")), this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(24);
  showAgent_->onClick = [this] { if (onShowCC) onShowCC(); };
  stopAudio_->onClick = [this] { if (onStopAudio) onStopAudio(); };
  close_->onClick = [this] { if (onClose) onClose(); };
  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  tick_.start();
}

void HeaderBar::setContent(const Content& content) {
  if (content == content_) return;
  content_ = content;
  update();
}

void HeaderBar::resizeEvent(QResizeEvent*) {
  const int y = (height() - 22) / 2;
  close_->move(width() - 22, y);
  stopAudio_->move(width() - 2 * 22 - kSpacing, y);
  showAgent_->move(width() - 3 * 22 - 2 * kSpacing, y);
}

HeaderBar::Layout HeaderBar::layoutItems() const {
  Layout l;
  const qreal h = height();
  const qreal mid = h / 2;
  qreal x = 0;
  l.dot = QRectF(x, mid - kDot / 2, kDot, kDot);
  x += kDot + kSpacing;
  if (!content_.hookConnected) l.title = localized(QStringLiteral("Hook Disconnected Banner"));
  else l.title = content_.kind;
  if (!l.title.isEmpty()) {
    const qreal w = QFontMetricsF(kindFont()).horizontalAdvance(l.title) + 1;
    l.title_ = QRectF(x, 0, w, h);
    x += w + kSpacing;
  }
  if (content_.cameraRunning) {
    l.camera = QRectF(x, mid - 6, 12, 12);
    x += 12 + kSpacing;
  }
  // From the right: buttons, elapsed, queue count.
  qreal right = width() - (3 * 22 + 2 * kSpacing) - kSpacing;
  l.elapsedText = CounterTexts::seconds(CounterTexts::elapsedSeconds(content_.received));
  const qreal ew = QFontMetricsF(elapsedFont()).horizontalAdvance(l.elapsedText) + 1;
  l.elapsed = QRectF(right - ew, 0, ew, h);
  right -= ew + kSpacing;
  if (content_.pendingCount >= 2) {
    l.countText = CounterTexts::plusCount(content_.pendingCount - 1);
    const qreal cw = QFontMetricsF(countFont()).horizontalAdvance(l.countText) + 1;
    l.count = QRectF(right - cw, 0, cw, h);
    right -= cw + kSpacing;
  }
  // The session gives up width first; at least 4 points of space stay before the right side.
  if (content_.session && !content_.session->isEmpty()) {
    const qreal room = right - 4 + kSpacing - x;
    if (room > 8) {
      l.sessionText = PlainTextPainter::singleLine(*content_.session, sessionFont(), room,
                                                   PlainTextPainter::Elide::end);
      l.session = QRectF(x, 0, room, h);
    }
  }
  return l;
}

QStringList HeaderBar::shownTexts() const {
  const Layout l = layoutItems();
  QStringList texts;
  for (const QString& t : {l.title, l.sessionText, l.countText, l.elapsedText})
    if (!t.isEmpty()) texts << t;
  return texts;
}

void HeaderBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Layout l = layoutItems();
  const QColor dotColor = content_.hookConnected ? content_.kindColor() : Theme::Colors::deny();
  painter.setPen(Qt::NoPen);
  painter.setBrush(dotColor);
  painter.drawEllipse(l.dot);
  auto text = [&](const QRectF& r, const QString& s, const QFont& f, const QColor& c) {
    if (s.isEmpty()) return;
    painter.setFont(f);
    painter.setPen(c);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, s);
  };
  text(l.title_, l.title, kindFont(), content_.hookConnected ? content_.kindColor() : Theme::Colors::deny());
  if (!l.camera.isNull()) Symbols::paint(painter, QStringLiteral("video.fill"), l.camera, Theme::Colors::allow());
  text(l.session, l.sessionText, sessionFont(), Theme::Colors::textSecondary());
  text(l.count, l.countText, countFont(), Theme::Colors::cancel());
  text(l.elapsed, l.elapsedText, elapsedFont(), Theme::Colors::textSecondary());
}
