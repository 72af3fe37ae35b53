#include "report/view/report_tab_page.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "kit/debug_log.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/symbol_view.h"
#include "report/report_sections.h"
#include "report/view/report_export.h"
#include "report/view/report_filter_bar.h"
#include "report/view/report_sections_view.h"
#include "report/view/report_timebox_sheet.h"
#include "report/view/report_view_style.h"
#include "report/report_store.h"
#include "usage/usage_history_store.h"
#include "kit/widgets/sheet_layout.h"

namespace {

std::optional<QString> askWhereToSave(QWidget* parent, const QString& defaultName) {
  QFileDialog dialog(parent, localized(QStringLiteral("Report PDF Save Title")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  SheetLayout::theme(&dialog);
  // The home folder, not wherever the app was started from.
  dialog.setDirectory(QDir::homePath());
  dialog.selectFile(defaultName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

QLabel* reportLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

ReportTabPage::ReportTabPage(ReportStore* store, UsageHistoryStore* history, QWidget* parent)
    : QWidget(parent), store_(store), history_(history), export_(new ReportExport(store, this)) {
  export_->chooser = [this](const QString& name) { return askWhereToSave(this, name); };
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("reportScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* content = new QWidget(scroll_);
  content->setObjectName(QStringLiteral("reportContent"));
  content->setAutoFillBackground(true);
  QPalette palette = content->palette();
  palette.setColor(QPalette::Window, Theme::Colors::background());
  content->setPalette(palette);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(24);
  bar_ = new ReportFilterBar(store_, export_, content);
  connect(bar_, &ReportFilterBar::timeboxRequested, this, &ReportTabPage::openTimeboxSheet);
  column->addWidget(bar_);
  neverRecorded_ = buildEmptyBox(QStringLiteral("clock.badge.questionmark"), QStringLiteral("Report Empty Never Title"), nullptr);
  emptyRange_ = buildEmptyBox(QStringLiteral("calendar.badge.exclamationmark"), QStringLiteral("Report Empty Range Title"),
                              &emptyRangeDetail_);
  neverRecorded_->setParent(content);
  emptyRange_->setParent(content);
  column->addWidget(neverRecorded_);
  column->addWidget(emptyRange_);
  sections_ = new ReportSectionsView(content);
  column->addWidget(sections_);
  column->addStretch(1);
  scroll_->setWidget(content);
  outer->addWidget(scroll_);
  progressStrip_ = buildProgressStrip();
  connect(store_, &ReportStore::snapshotChanged, this, &ReportTabPage::rebuildSections);
  connect(store_, &ReportStore::snapshotChanged, this, &ReportTabPage::sync);
  connect(store_, &ReportStore::isLoadingChanged, this, &ReportTabPage::sync);
  connect(export_, &ReportExport::changed, this, &ReportTabPage::sync);
  rebuildSections();
  sync();
}

QPushButton* ReportTabPage::exportButton() const { return bar_->exportButton(); }

QCheckBox* ReportTabPage::anonymizeToggle() const { return bar_->anonymizeToggle(); }

ReportTimeboxSheet* ReportTabPage::timeboxSheet() const { return sheet_; }

void ReportTabPage::rebuildSections() {
  sections_->build(store_->snapshot(), store_->calendar());
  // Where the bar's controls are once laid out, for a desktop test driving the page.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    DebugLog::event(QStringLiteral("report_controls"),
                    {{"range", ReportViewStyle::centre(bar_->rangePicker())},
                     {"search", ReportViewStyle::centre(bar_->searchField())},
                     {"project", bar_->projectMenu()->isVisible() ? ReportViewStyle::centre(bar_->projectMenu()) : QString()},
                     {"timebox", ReportViewStyle::centre(bar_->timeboxButton())},
                     {"export", ReportViewStyle::centre(bar_->exportButton())}});
  });
}

void ReportTabPage::openTimeboxSheet() {
  if (sheet_) return;
  auto* sheet = new ReportTimeboxSheet(store_->timebox(), window());
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->onSave = [store = QPointer<ReportStore>(store_)](const TimeboxSpec& timebox) {
    if (!store) return;
    store->setTimebox(timebox);
    store->reload();
  };
  sheet_ = sheet;
  sheet->open();
}

QWidget* ReportTabPage::buildEmptyBox(const QString& symbol, const QString& titleKey, QLabel** detail) {
  auto* box = new QWidget(this);
  box->setObjectName(titleKey);
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, Theme::Colors::surface());
  box->setPalette(palette);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(8);
  column->addWidget(new SymbolView(symbol, 22, Theme::Colors::textTertiary, box), 0, Qt::AlignHCenter);
  QLabel* title = reportLabel(localized(titleKey), box);
  column->addWidget(title, 0, Qt::AlignHCenter);
  QLabel* text = reportLabel(detail ? QString() : localized(QStringLiteral("Report Empty Never Detail")), box);
  text->setAlignment(Qt::AlignHCenter);
  text->setWordWrap(true);
  column->addWidget(text);
  if (detail) *detail = text;
  return box;
}

QWidget* ReportTabPage::buildProgressStrip() {
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("reportProgress"));
  strip->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(8);
  progressBar_ = new QProgressBar(strip);
  progressBar_->setRange(0, 1000);
  progressBar_->setTextVisible(false);
  progressBar_->setFixedWidth(120);
  progressText_ = reportLabel(QString(), strip);
  row->addWidget(progressBar_);
  row->addWidget(progressText_);
  strip->hide();
  return strip;
}

QString ReportTabPage::state() const {
  return ReportSections::state(store_->snapshot());
}

void ReportTabPage::sync() {
  const QString current = state();
  neverRecorded_->setVisible(current == QLatin1String("neverRecorded"));
  emptyRange_->setVisible(current == QLatin1String("emptyRange"));
  if (const std::optional<double>& since = store_->snapshot().observedSince)
    emptyRangeDetail_->setText(localizedFormat(
        QStringLiteral("Report Empty Range Detail"),
        {DurationFormat::shortDate(QDateTime::fromMSecsSinceEpoch(qint64(*since * 1000)), QStringLiteral("dMMMy"))}));
  bar_->sync();
  progressStrip_->setVisible(export_->exporting());
  progressBar_->setValue(int(export_->progress() * 1000));
  progressText_->setText(localizedFormat(QStringLiteral("Report PDF Progress"),
                                         {QString::number(int(std::trunc(export_->progress() * 100)))}));
  placeProgressStrip();
  showErrorIfAny();
}

void ReportTabPage::showErrorIfAny() {
  if (!export_->error() || alert_) return;
  auto* alert = new ConfirmationSheet(this);
  alert->setText(localized(QStringLiteral("Report PDF Error Title")));
  alert->setInformativeText(*export_->error());
  alert->setObjectName(QStringLiteral("reportPdfError"));
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->setDefaultButton(alert->addButton(localized(QStringLiteral("Report Timebox Cancel")), ConfirmationSheet::Role::reject));
  // However the alert goes, the failure is cleared.
  connect(alert, &QDialog::finished, export_, &ReportExport::clearError);
  alert_ = alert;
  alert->open();
}

void ReportTabPage::placeProgressStrip() {
  progressStrip_->adjustSize();
  progressStrip_->move((width() - progressStrip_->width()) / 2, 8);
  progressStrip_->raise();
}

void ReportTabPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (history_) history_->loadIfNeeded();
  store_->reload();
}

void ReportTabPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  store_->cancelReload();
  export_->cancel();
}

void ReportTabPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeProgressStrip();
}
