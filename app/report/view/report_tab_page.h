// The Report tab's page: one scrolling column of the filter bar over either an empty state (nothing
// ever recorded, nothing in the range) or the report's sections, the progress strip floating over
// it while a PDF is written, the alert when writing fails and the time-box sheet. Each time it
// comes on screen it has the usage history load and the report reload; leaving the screen cancels
// the reload and a running export. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class ReportExport;
class ReportFilterBar;
class ReportSectionsView;
class ReportTimeboxSheet;
class ReportStore;
class UsageHistoryStore;

class ReportTabPage : public QWidget {
  Q_OBJECT
 public:
  ReportTabPage(ReportStore* store, UsageHistoryStore* history, QWidget* parent = nullptr);

  ReportStore* store() const { return store_; }
  ReportExport* exporter() const { return export_; }
  ReportFilterBar* filterBar() const { return bar_; }
  ReportSectionsView* sections() const { return sections_; }
  QScrollArea* scrollArea() const { return scroll_; }
  QPushButton* exportButton() const;
  QCheckBox* anonymizeToggle() const;
  // Opens the time-box sheet over the window; Save stores the box and reloads the report.
  void openTimeboxSheet();
  // The sheet while it is open.
  ReportTimeboxSheet* timeboxSheet() const;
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
  QWidget* buildEmptyBox(const QString& symbol, const QString& titleKey, QLabel** detail);
  QWidget* buildProgressStrip();
  void sync();
  void rebuildSections();
  void showErrorIfAny();
  void placeProgressStrip();

  ReportStore* store_;
  QPointer<UsageHistoryStore> history_;
  ReportExport* export_;
  ReportFilterBar* bar_ = nullptr;
  ReportSectionsView* sections_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPointer<ReportTimeboxSheet> sheet_;
  QWidget* neverRecorded_ = nullptr;
  QWidget* emptyRange_ = nullptr;
  QLabel* emptyRangeDetail_ = nullptr;
  QWidget* progressStrip_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* progressText_ = nullptr;
  QPointer<QWidget> alert_;
};
