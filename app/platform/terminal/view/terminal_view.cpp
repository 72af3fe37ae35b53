#include "platform/terminal/view/terminal_view.h"

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "kit/appearance.h"
#include "platform/terminal/terminal_frame_clock.h"

TerminalView::TerminalView(TerminalSession& session, QWidget* parent)
    : QWidget(parent), session_(&session), surface_(&session.surface()), font_(session.font()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  frameTimer_.setSingleShot(true);
  // A coarse timer may fire a little early: before the shared tick it waits for, which would
  // paint twice in one tick.
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, &TerminalView::onFrame);
  blinkTimer_.setInterval(500);
  connect(&blinkTimer_, &QTimer::timeout, this, [this] {
    blinkOn_ = !blinkOn_;
    const QPoint cursor = surface_->cursorPosition();
    const int row = screenToViewRow(cursor.y());
    scheduleRows(row, row);
  });
  sinceLastPaint_.start();
  session_->attach(this);
  connect(session_, &TerminalSession::fontChanged, this, &TerminalView::onFontChanged);
  connectSurface();
  updateGridSize();
}

TerminalView::~TerminalView() {
  if (!session_) return;
  // Nothing of the session reaches a view that is going, whatever its leaving changes.
  disconnect(surface_, nullptr, this, nullptr);
  disconnect(session_, nullptr, this, nullptr);
  session_->detach(this);
}

void TerminalView::connectSurface() {
  TerminalSurface* s = surface_;
  connect(s, &TerminalSurface::damaged, this, &TerminalView::onDamage);
  connect(s, &TerminalSurface::scrollbackChanged, this, &TerminalView::onScrollback);
  connect(s, &TerminalSurface::cursorChanged, this, [this] {
    // Only a focused view blinks or tells the input method; the others draw the cursor as each
    // frame finds it, and take no lock here.
    if (!focused_) return;
    const auto hold = surface_->lock();  // one wait for the lock while another thread feeds
    updateCursorBlink();
    if (hasFocus()) updateMicroFocus();  // the input method follows the cursor
  });
  connect(s, &TerminalSurface::titleChanged, this, &TerminalView::titleChanged);
  connect(s, &TerminalSurface::bell, this, [this] {
    if (session_->sizingView() == this) QApplication::beep();  // one beep, however many views
    Q_EMIT bell();
  });
  connect(s, &TerminalSurface::altScreenChanged, this, [this] {
    scrollOffset_ = 0;
    clearSelection();
    scheduleAll();
  });
  connect(s, &TerminalSurface::mouseTrackingChanged, this, [this] {
    setMouseTracking(surface_->mouseTracking() == TerminalSurface::MouseTracking::motion);
  });
  connect(s, &TerminalSurface::sizeChanged, this, [this](int rows, int columns) {
    // A new width re-wraps the lines, so a selection's cells may no longer be where they were.
    clearSelection();
    scrollOffset_ = std::clamp(scrollOffset_, 0, std::max(0, surface_->bufferLineCount() - viewRows_));
    scheduleAll();
    Q_EMIT gridSizeChanged(rows, columns);
  });
  connect(s, &TerminalSurface::wasReset, this, [this] {
    scrollOffset_ = 0;
    preedit_.clear();
    clearSelection();
    scheduleAll();
  });
}

// ---- the write path ----

void TerminalView::sendText(const QString& text) { session_->sendText(text); }

void TerminalView::paste(const QString& text) {
  if (text.isEmpty()) return;
  noteTyped();
  scrollToBottom();
  session_->paste(text);
}

// ---- repainting ----

int TerminalView::topLine() const {
  return std::max(0, surface_->bufferLineCount() - viewRows_ - scrollOffset_);
}

int TerminalView::screenToViewRow(int screenRow) const {
  const int screenTop = surface_->bufferLineCount() - surface_->rows();
  return screenTop + screenRow - topLine();
}

void TerminalView::scheduleRows(int firstViewRow, int lastViewRow) {
  firstViewRow = std::max(firstViewRow, 0);
  lastViewRow = std::min(lastViewRow, viewRows_ - 1);
  if (firstViewRow > lastViewRow) return;
  const int ch = font_.cellHeight();
  dirty_ += QRect(0, firstViewRow * ch, width(), (lastViewRow - firstViewRow + 1) * ch);
  if (!isVisible()) return;
  const int interval = frameInterval();
  surface_->setHandOverMilliseconds(interval);
  const int wait = frameWait(interval);
  if (wait == 0) {
    // Painted in the paint pass of this turn of the event loop, with every other view whose
    // output came in the same hand-over tick.
    frameTimer_.stop();
    onFrame();
    return;
  }
  // A frame already due sooner stays; one waiting out the slower rate is brought forward when a
  // key makes the output follow it.
  if (frameTimer_.isActive() && frameTimer_.remainingTime() <= wait) return;
  frameTimer_.start(wait);
}

int TerminalView::frameWait(int interval) const {
  if (interval > kFrameMilliseconds) return TerminalFrameClock::waitForTick(interval, lastPaintAt_, surface_->tickOffset(interval));
  return static_cast<int>(std::max<qint64>(0, interval - sinceLastPaint_.elapsed()));
}

int TerminalView::frameInterval() const {
  const bool followsKey = sinceTyped_.isValid() && sinceTyped_.elapsed() < kFollowsKeyMilliseconds;
  return followsKey ? kFrameMilliseconds : kBackgroundFrameMilliseconds;
}

void TerminalView::noteTyped() {
  sinceTyped_.start();
  surface_->setHandOverMilliseconds(TerminalSurface::kHandOverMilliseconds);
}

void TerminalView::scheduleAll() {
  scheduleRows(0, viewRows_ - 1);
  // The area below the last full row and right of the last column belongs to no row.
  dirty_ += rect();
}

void TerminalView::onFrame() {
  if (dirty_.isEmpty() || !isVisible()) return;
  update(dirty_);
  dirty_ = QRegion();
}

void TerminalView::onDamage(int firstRow, int lastRow) {
  restartBlink();
  // At the bottom of the buffer, at the surface's own size, view rows are screen rows: no need
  // to wait for the lock.
  if (scrollOffset_ == 0 && viewRows_ == surface_->rows()) {
    scheduleRows(firstRow, lastRow);
    return;
  }
  const auto hold = surface_->lock();  // one wait for the lock while another thread feeds
  scheduleRows(screenToViewRow(firstRow), screenToViewRow(lastRow));
}

void TerminalView::onScrollback(int pushed) {
  if (scrollOffset_ > 0) {
    // Keep showing the same lines while output arrives below them.
    const int limit = std::max(0, surface_->bufferLineCount() - viewRows_);
    scrollOffset_ = std::clamp(scrollOffset_ + pushed, 0, limit);
    scheduleAll();
  }
  if (selection_.isActive()) scheduleAll();
}

void TerminalView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateGridSize();
  dirty_ = QRegion();
  update();
}

void TerminalView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  reportViewport(false);
}

void TerminalView::paintEvent(QPaintEvent* event) {
  const QRect area = event->rect();
  const int ch = font_.cellHeight();
  TerminalPainter::Frame frame;
  frame.surface = surface_;
  frame.font = &font_;
  frame.palette = &palette_;
  frame.selection = &selection_;
  frame.firstRow = std::max(0, area.top() / ch);
  frame.lastRow = std::min(viewRows_ - 1, area.bottom() / ch);
  frame.preedit = preedit_;
  bool reverse = false;
  {
    // One consistent state for the whole frame, held only while it is copied. While another
    // thread feeds the surface the frame does not wait for it: the pixels of the last frame stay
    // (the view paints opaquely, nothing draws under it) and the frame is tried again shortly.
    const auto hold = surface_->tryLockOrAsk();
    if (!hold.owns_lock()) {
      dirty_ += area;
      frameTimer_.start(TerminalSurface::kBusyRetryMilliseconds);
      return;
    }
    ++paintCount_;
    sinceLastPaint_.restart();
    lastPaintAt_ = TerminalFrameClock::now();
    reverse = surface_->reverseVideo();
    frame.topLine = topLine();
    const QPoint cursor = surface_->cursorPosition();
    frame.cursorViewRow = screenToViewRow(cursor.y());
    frame.cursorColumn = cursor.x();
    frame.cursor = cursorToPaint();
    if (frame.firstRow <= frame.lastRow) painter_.capture(frame);
  }
  QPainter painter(this);
  painter.fillRect(area, reverse ? palette_.foreground() : palette_.background());
  if (frame.firstRow <= frame.lastRow) painter_.paint(painter, frame);
  if (const QRectF thumb = scrollbarThumb(); !thumb.isEmpty()) {
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette_.foreground();
    color.setAlphaF(0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(thumb, thumb.width() / 2, thumb.width() / 2);
  }
  paintDecoration(painter, rect(), decoration_);
  session_->framePainted();
}

QRectF TerminalView::scrollbarThumb() const {
  if (scrollOffset_ <= 0) return {};
  const int lines = surface_->bufferLineCount();
  const int rows = viewRows_;
  if (lines <= rows) return {};
  const double track = height() - 2 * kScrollbarMargin;
  const double length = std::max(kScrollbarMinimumLength, track * rows / lines);
  const double top = kScrollbarMargin + (track - length) * topLine() / std::max(1, lines - rows);
  return {width() - kScrollbarMargin - kScrollbarWidth, top, kScrollbarWidth, length};
}

void TerminalView::setDecoration(const Decoration& decoration) {
  if (decoration == decoration_) return;
  decoration_ = decoration;
  update();
}

TerminalPainter::Cursor TerminalView::cursorToPaint() const {
  if (!surface_->cursorVisible()) return TerminalPainter::Cursor::hidden;
  if (!focused_) return TerminalPainter::Cursor::hollow;
  if (surface_->cursorBlinks() && !blinkOn_) return TerminalPainter::Cursor::hidden;
  switch (surface_->cursorShape()) {
    case TerminalSurface::CursorShape::underline:
      return TerminalPainter::Cursor::underline;
    case TerminalSurface::CursorShape::bar:
      return TerminalPainter::Cursor::bar;
    case TerminalSurface::CursorShape::block:
      break;
  }
  return TerminalPainter::Cursor::block;
}

void TerminalView::updateCursorBlink() {
  const bool blinking = focused_ && surface_->cursorBlinks() && surface_->cursorVisible();
  if (blinking && !blinkTimer_.isActive()) blinkTimer_.start();
  if (!blinking) {
    blinkTimer_.stop();
    blinkOn_ = true;
  }
}

void TerminalView::restartBlink() {
  if (!blinkTimer_.isActive()) return;
  blinkOn_ = true;
  blinkTimer_.start();
}

// ---- geometry, font and colours ----

void TerminalView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateGridSize();
  scheduleAll();
}

void TerminalView::updateGridSize() {
  const QSize grid = session_->gridFor(size());
  if (grid.height() != viewRows_ || grid.width() != viewColumns_) {
    viewRows_ = grid.height();
    viewColumns_ = grid.width();
    scrollOffset_ = std::clamp(scrollOffset_, 0, std::max(0, surface_->bufferLineCount() - viewRows_));
  }
  reportViewport(isVisible());
}

void TerminalView::reportViewport(bool shown) {
  session_->setViewport(this, {viewRows_, viewColumns_, shown, shown && focused_});
}

QSize TerminalView::sizeHint() const { return {80 * font_.cellWidth(), 24 * font_.cellHeight()}; }

void TerminalView::onFontChanged() {
  updateGeometry();
  updateGridSize();
  updateMicroFocus();
  scheduleAll();
}

void TerminalView::setFontSize(qreal points) {
  QFont font = font_.requested();
  font.setPointSizeF(points);
  setTerminalFont(font);
}

void TerminalView::setTerminalPalette(const TerminalPalette& palette) {
  palette_ = palette;
  scheduleAll();
}

void TerminalView::setThemeColors(const Theme::DynamicColor& background, const Theme::DynamicColor& foreground) {
  const bool first = !themeColors_;
  themeColors_ = std::make_pair(background, foreground);
  auto apply = [this] {
    if (!themeColors_) return;  // explicit colours set since
    const ColorScheme scheme = Appearance::shared().scheme();
    palette_.setScheme(scheme);
    palette_.setBackground(themeColors_->first.resolve(scheme));
    palette_.setForeground(themeColors_->second.resolve(scheme));
    scheduleAll();
  };
  apply();
  if (first) connect(&Appearance::shared(), &Appearance::schemeChanged, this, apply);
}

void TerminalView::setForegroundColor(const QColor& color) {
  themeColors_.reset();
  palette_.setForeground(color);
  scheduleAll();
}

void TerminalView::setBackgroundColor(const QColor& color) {
  themeColors_.reset();
  palette_.setBackground(color);
  scheduleAll();
}

void TerminalView::setSelectionColors(const QColor& background, const QColor& foreground) {
  palette_.setSelectionBackground(background);
  palette_.setSelectionForeground(foreground);
  if (selection_.isActive()) scheduleAll();
}

QPoint TerminalView::cellAt(const QPoint& position) const {
  const int column = std::clamp(position.x() / font_.cellWidth(), 0, surface_->columns() - 1);
  const int viewRow = position.y() / font_.cellHeight();
  const int row = std::clamp(viewRow - screenToViewRow(0), 0, surface_->rows() - 1);
  return {column, row};
}

QRect TerminalView::cellRect(int row, int column) const {
  return {column * font_.cellWidth(), row * font_.cellHeight(), font_.cellWidth(), font_.cellHeight()};
}

// ---- scrolling ----

void TerminalView::scrollUp(int lines) {
  if (surface_->altScreenActive() || lines <= 0) return;
  const int limit = std::max(0, surface_->bufferLineCount() - viewRows_);
  const int offset = std::min(limit, scrollOffset_ + lines);
  if (offset == scrollOffset_) return;
  scrollOffset_ = offset;
  scheduleAll();
}

void TerminalView::scrollDown(int lines) {
  if (lines <= 0 || scrollOffset_ == 0) return;
  scrollOffset_ = std::max(0, scrollOffset_ - lines);
  scheduleAll();
}

void TerminalView::scrollToBottom() { scrollDown(scrollOffset_); }

// ---- selection ----

QString TerminalView::selectedText() const {
  const auto hold = surface_->lock();
  return selection_.text(*surface_);
}

void TerminalView::setSelection(const std::function<void()>& change) {
  const bool wasActive = selection_.isActive();
  const auto start = selection_.start(), end = selection_.end();
  {
    const auto hold = surface_->lock();  // the selection reads lines that must not move meanwhile
    change();
  }
  const bool changed = wasActive != selection_.isActive() ||
                       (selection_.isActive() && (start != selection_.start() || end != selection_.end()));
  if (!changed) return;
  scheduleAll();
  Q_EMIT selectionChanged();
}

void TerminalView::clearSelection() {
  setSelection([this] { selection_.clear(); });
}

void TerminalView::selectAll() {
  setSelection([this] { selection_.selectAll(*surface_); });
}

void TerminalView::copySelection() {
  const QString text = selectedText();
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TerminalView::pasteFromClipboard() { paste(QGuiApplication::clipboard()->text()); }
