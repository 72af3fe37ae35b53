#include "platform/terminal/view/local_process_terminal_view.h"

LocalProcessTerminalView::LocalProcessTerminalView(QWidget* parent)
    : LocalProcessTerminalView(std::make_unique<TerminalSession>(), parent) {}

LocalProcessTerminalView::LocalProcessTerminalView(std::unique_ptr<TerminalSession> session, QWidget* parent)
    : TerminalView(*session, parent), owned_(std::move(session)) {
  connect(owned_.get(), &TerminalSession::processTerminated, this, &LocalProcessTerminalView::processTerminated);
  owned_->resize(viewRows(), viewColumns());  // its own size from the start, shown or not
}

// Detached before the session goes, which would otherwise delete its views with it.
LocalProcessTerminalView::~LocalProcessTerminalView() { owned_->detach(this); }

bool LocalProcessTerminalView::startProcess(const QString& executable, const QStringList& arguments,
                                            const std::optional<QMap<QString, QString>>& environment,
                                            const QString& workingDirectory) {
  updateGridSize();
  // A view not yet shown sizes nothing by its reports: the child starts at the view's grid all
  // the same.
  if (!isVisible()) owned_->resize(viewRows(), viewColumns());
  return owned_->startProcess(executable, arguments, environment, workingDirectory);
}
