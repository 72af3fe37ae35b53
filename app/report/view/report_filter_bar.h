// The Report tab's filter bar: the range picker (with two date-time fields while the range is
// custom), the search field, the group and project menus, the loading indicator, the time-box and
// export buttons, the only-with-work, show-unscoped and anonymise switches, and the report's range.
// Every control writes the store's filters at once (the store debounces); the bar follows the
// store's filters, report and loading state. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class ReportExport;
class ReportStore;
struct ReportFilters;

class ReportFilterBar : public QWidget {
  Q_OBJECT
 public:
  ReportFilterBar(ReportStore* store, ReportExport* exporter, QWidget* parent = nullptr);

  QComboBox* rangePicker() const { return range_; }
  QDateTimeEdit* customStart() const { return customStart_; }
  QDateTimeEdit* customEnd() const { return customEnd_; }
  QLineEdit* searchField() const { return search_; }
  QToolButton* groupMenu() const { return group_; }
  QToolButton* projectMenu() const { return project_; }
  QProgressBar* loadingIndicator() const { return loading_; }
  QToolButton* timeboxButton() const { return timebox_; }
  QPushButton* exportButton() const { return export_; }
  QCheckBox* onlyWithWorkToggle() const { return onlyWithWork_; }
  QCheckBox* showUnscopedToggle() const { return showUnscoped_; }
  QCheckBox* anonymizeToggle() const { return anonymize_; }
  QLabel* rangeText() const { return rangeText_; }

  // Follows the store and the export.
  void sync();

 Q_SIGNALS:
  void timeboxRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLayout* buildFirstRow();
  QLayout* buildSecondRow();
  QWidget* buildSearchField();
  QToolButton* menuButton(const QString& symbol, const QString& name);
  void write(const std::function<void(ReportFilters&)>& change);
  void choosePreset(int index);
  void writeCustomRange();
  void fillGroupMenu();
  void fillProjectMenu();
  void syncCustomRange();

  ReportStore* store_;
  ReportExport* exporter_;
  QComboBox* range_ = nullptr;
  QDateTimeEdit* customStart_ = nullptr;
  QDateTimeEdit* customEnd_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* group_ = nullptr;
  QToolButton* project_ = nullptr;
  QProgressBar* loading_ = nullptr;
  QToolButton* timebox_ = nullptr;
  QPushButton* export_ = nullptr;
  QCheckBox* onlyWithWork_ = nullptr;
  QCheckBox* showUnscoped_ = nullptr;
  QCheckBox* anonymize_ = nullptr;
  QLabel* rangeText_ = nullptr;
};
