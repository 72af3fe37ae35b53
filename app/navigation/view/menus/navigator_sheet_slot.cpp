#include "navigation/view/menus/navigator_sheet_slot.h"

#include <QDialog>

NavigatorSheetSlot::NavigatorSheetSlot(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

NavigatorSheetSlot::~NavigatorSheetSlot() { takeDown(); }

void NavigatorSheetSlot::show(QDialog* dialog, std::function<void()> onClosed) {
  takeDown();
  dialog_ = dialog;
  onClosed_ = std::move(onClosed);
  if (QWidget* host = window_ ? window_->window() : nullptr; host && dialog->parentWidget() != host)
    dialog->setParent(host, dialog->windowFlags() | Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  QPointer<QDialog> guard(dialog);
  connect(dialog, &QDialog::finished, this, [this, guard] {
    if (dialog_ != guard) return;
    dialog_.clear();
    if (std::function<void()> closed = std::exchange(onClosed_, {})) closed();
  });
  dialog->open();
}

std::function<void()> NavigatorSheetSlot::takeDown() {
  QPointer<QDialog> shown = dialog_;
  dialog_.clear();
  std::function<void()> closed = std::exchange(onClosed_, {});
  if (!shown) return {};
  // done(), not close(): sheets whose reject() only reports the cancel would stay open.
  shown->done(QDialog::Rejected);
  shown->deleteLater();
  return closed;
}

void NavigatorSheetSlot::dismiss() {
  if (std::function<void()> closed = takeDown()) closed();
}
