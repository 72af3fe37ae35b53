// The Report tab's page: the export button and the anonymise switch over the report, the empty
// states when nothing was ever recorded or nothing falls in the range, the progress strip while a
// PDF is written and the alert when writing fails. Each time it comes on screen it has the usage
// history load and the report reload; leaving the screen cancels the reload and a running export.
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class ReportExport;
class ReportStore;
class UsageHistoryStore;

class ReportTabPage : public QWidget {
  Q_OBJECT
 public:
  ReportTabPage(ReportStore* store, UsageHistoryStore* history, QWidget* parent = nullptr);

  ReportStore* store() const { return store_; }
  ReportExport* exporter() const { return export_; }
  QPushButton* exportButton() const { return exportButton_; }
  QCheckBox* anonymizeToggle() const { return anonymize_; }
  QWidget* progressStrip() const { return progressStrip_; }
  // "neverRecorded", "emptyRange" or "report".
  QString state() const;
  // The failure alert while it shows.
  QWidget* errorAlert() const { return alert_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildFilterBar();
  QWidget* buildEmptyBox(const QString& symbol, const QString& titleKey, QLabel** detail);
  QWidget* buildProgressStrip();
  void sync();
  void showErrorIfAny();
  void placeProgressStrip();

  ReportStore* store_;
  QPointer<UsageHistoryStore> history_;
  ReportExport* export_;
  QPushButton* exportButton_ = nullptr;
  QCheckBox* anonymize_ = nullptr;
  QWidget* neverRecorded_ = nullptr;
  QWidget* emptyRange_ = nullptr;
  QLabel* emptyRangeDetail_ = nullptr;
  QWidget* progressStrip_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* progressText_ = nullptr;
  QPointer<QWidget> alert_;
};
