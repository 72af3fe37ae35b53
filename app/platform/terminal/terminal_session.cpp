#include "platform/terminal/terminal_session.h"

#include <QTimer>
#include <algorithm>

TerminalSession::TerminalSession(QObject* parent) : QObject(parent), surface_(24, 80) {
  // Parsed on the reader's sink thread: a flood of output leaves the main thread free to paint
  // and take input. The process (and its reader) goes before the surface.
  process_.setReaderSink([this](const char* data, std::size_t length) { surface_.feed(data, length); });
  connect(&process_, &PtyProcess::finished, this, [this](std::optional<int> exitStatus, int) {
    surface_.handOverNow();  // the last output's signals before the end
    Q_EMIT processTerminated(exitStatus);
  });
  // Output handed over while a write awaits its answer is shown by the next frame a view paints.
  connect(&surface_, &TerminalSurface::damaged, this, [this] {
    if (process_.awaitsAnswer()) answerHandedOver_ = true;
  });
  surface_.setWriter([this](const char* data, std::size_t length) {
    send(QByteArrayView(data, static_cast<qsizetype>(length)));
  });
}

TerminalSession::~TerminalSession() {
  surface_.setWriter({});
  // A view still attached shows this session only: it goes with it, wherever it is shown.
  const QList<Attached> attached = std::exchange(attached_, {});
  sizingView_ = nullptr;
  for (const Attached& entry : attached) delete entry.view.data();
}

bool TerminalSession::startProcess(const QString& executable, const QStringList& arguments,
                                   const std::optional<QMap<QString, QString>>& environment,
                                   const QString& workingDirectory) {
  PtyProcess::Options options;
  options.program = executable;
  options.arguments = arguments;
  options.environment = environment;
  options.workingDirectory = workingDirectory;
  options.rows = surface_.rows();
  options.columns = surface_.columns();
  if (!process_.start(options)) return false;
  process_.resize(options.rows, options.columns, options.columns * font_.cellWidth(), options.rows * font_.cellHeight());
  return true;
}

void TerminalSession::send(QByteArrayView data) { process_.write(data); }

void TerminalSession::framePainted() {
  if (!answerHandedOver_) return;
  answerHandedOver_ = false;
  process_.answerShown();
}

void TerminalSession::sendText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (!bytes.isEmpty()) send(bytes);
}

void TerminalSession::setTerminalFont(const QFont& font) {
  QFont wanted = font;
  wanted.setPointSizeF(std::clamp(font.pointSizeF(), TerminalFont::kMinimumPointSize, TerminalFont::kMaximumPointSize));
  if (wanted == font_.requested()) return;
  font_ = TerminalFont(wanted);
  // The views measure their grids again and report them; the surface follows their reports.
  Q_EMIT fontChanged();
}

QSize TerminalSession::gridFor(const QSize& pixels) const {
  return {std::max(2, pixels.width() / font_.cellWidth()), std::max(1, pixels.height() / font_.cellHeight())};
}

// ---- views

void TerminalSession::attach(QObject* view) {
  if (!view || isAttached(view)) return;
  attached_.append(Attached{view, {}});
  notifyViewsChanged();
}

void TerminalSession::detach(QObject* view) {
  const auto at = std::find_if(attached_.begin(), attached_.end(), [view](const Attached& a) { return a.view == view; });
  if (at == attached_.end()) return;
  attached_.erase(at);
  if (sizingView_ != view) {
    notifyViewsChanged();
    return;
  }
  // A view leaves while its widget goes, often with the window around it: the others take the
  // size on the next turn of the event loop, when nothing is half destroyed.
  sizingView_ = nullptr;
  QTimer::singleShot(0, this, &TerminalSession::resizeToViews);
  notifyViewsChanged();
}

void TerminalSession::notifyViewsChanged() {
  QMetaObject::invokeMethod(this, &TerminalSession::viewsChanged, Qt::QueuedConnection);
}

void TerminalSession::setViewport(const QObject* view, const Viewport& viewport) {
  for (Attached& entry : attached_) {
    if (entry.view != view) continue;
    if (entry.viewport == viewport) return;
    entry.viewport = viewport;
    resizeToViews();
    return;
  }
}

bool TerminalSession::isAttached(const QObject* view) const {
  return view && std::any_of(attached_.cbegin(), attached_.cend(), [view](const Attached& a) { return a.view == view; });
}

QList<QObject*> TerminalSession::views() const {
  QList<QObject*> out;
  for (const Attached& entry : attached_)
    if (entry.view) out.append(entry.view.data());
  return out;
}

const TerminalSession::Attached* TerminalSession::sizingCandidate() const {
  const Attached* best = nullptr;
  for (const Attached& entry : attached_) {
    const Viewport& v = entry.viewport;
    if (!entry.view || !v.shown || v.rows <= 0 || v.columns <= 0) continue;
    if (v.keyboard) return &entry;
    if (!best || v.rows * v.columns > best->viewport.rows * best->viewport.columns) best = &entry;
  }
  return best;
}

void TerminalSession::resizeToViews() {
  const Attached* chosen = sizingCandidate();
  if (!chosen) return;  // no view reports a grid: the size stays
  sizingView_ = chosen->view.data();
  resize(chosen->viewport.rows, chosen->viewport.columns);
}

void TerminalSession::resize(int rows, int columns) {
  if (rows == surface_.rows() && columns == surface_.columns()) return;
  surface_.resize(rows, columns);
  process_.resize(surface_.rows(), surface_.columns(), surface_.columns() * font_.cellWidth(),
                  surface_.rows() * font_.cellHeight());
}
