#include "scm/diff/view/diff_sheet.h"

#include <QVBoxLayout>

DiffSheet::DiffSheet(QSize minimum, QSize ideal, QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(minimum);
  resize(ideal);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(12, 12, 12, 12);
  column_->setSpacing(8);
}

void DiffSheet::present(DiffSheet* sheet) {
  sheet->setWindowModality(Qt::WindowModal);
  sheet->open();
}
