#include "platform/terminal/view/local_process_terminal_view.h"

LocalProcessTerminalView::LocalProcessTerminalView(QWidget* parent) : TerminalView(parent) {
  // Parsed on the reader's sink thread: a flood of output leaves the main thread free to paint
  // and take input. The process (and its reader) goes before the surface, which the base owns.
  process_.setReaderSink([this](const char* data, std::size_t length) { surface().feed(data, length); });
  connect(&process_, &PtyProcess::finished, this, [this](std::optional<int> exitStatus, int) {
    surface().handOverNow();  // the last output's signals before the end
    Q_EMIT processTerminated(exitStatus);
  });
  connect(this, &TerminalView::gridSizeChanged, this, [this](int rows, int columns) {
    process_.resize(rows, columns, columns * cellSize().width(), rows * cellSize().height());
  });
}

LocalProcessTerminalView::~LocalProcessTerminalView() = default;

bool LocalProcessTerminalView::startProcess(const QString& executable, const QStringList& arguments,
                                            const std::optional<QMap<QString, QString>>& environment,
                                            const QString& workingDirectory) {
  updateGridSize();
  PtyProcess::Options options;
  options.program = executable;
  options.arguments = arguments;
  options.environment = environment;
  options.workingDirectory = workingDirectory;
  options.rows = surface().rows();
  options.columns = surface().columns();
  if (!process_.start(options)) return false;
  process_.resize(options.rows, options.columns, options.columns * cellSize().width(), options.rows * cellSize().height());
  return true;
}

void LocalProcessTerminalView::terminateProcess() { process_.terminate(); }

void LocalProcessTerminalView::send(QByteArrayView data) { process_.write(data); }
