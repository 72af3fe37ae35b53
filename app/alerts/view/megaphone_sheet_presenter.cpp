#include "alerts/view/megaphone_sheet_presenter.h"

#include <QWidget>

#include "alerts/view/megaphone_sheet.h"
#include "alerts/window_watch.h"

MegaphoneSheetPresenter::MegaphoneSheetPresenter(QWidget* host, WindowWatch* watch, std::function<UsageStore*()> usage)
    : QObject(host), host_(host), watch_(watch), usage_(std::move(usage)) {
  if (!watch_) return;
  connect(watch_, &WindowWatch::configSheetRequestedChanged, this, &MegaphoneSheetPresenter::follow);
  // A request made before the window existed (the card's "Card Megaphone Configure") shows at once.
  if (watch_->configSheetRequested())
    QMetaObject::invokeMethod(this, &MegaphoneSheetPresenter::follow, Qt::QueuedConnection);
}

MegaphoneSheet* MegaphoneSheetPresenter::sheet() const { return sheet_.data(); }

void MegaphoneSheetPresenter::follow() {
  if (!watch_ || !host_) return;
  if (!watch_->configSheetRequested()) {
    if (sheet_) sheet_->close();
    return;
  }
  if (sheet_) return;
  QPointer<WindowWatch> watch = watch_;
  const auto clear = [watch] { if (watch) watch->setConfigSheetRequested(false); };
  sheet_ = new MegaphoneSheet(watch_, usage_ ? usage_() : nullptr, clear, host_);
  connect(sheet_, &QDialog::finished, this, clear);
  sheet_->setAttribute(Qt::WA_DeleteOnClose);
  sheet_->open();
}
