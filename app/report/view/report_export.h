// The Report tab's PDF export: asks where to save, lays the store's current report out on pages
// and writes them while it reports progress; a failure is kept for the page's alert, a cancel
// shows nothing. Pages, range and filter texts come from the report as it is when the export
// starts.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "report/pdf/report_pdf_writer.h"
#include "report/report_store.h"

class ReportExport : public QObject {
  Q_OBJECT
 public:
  // Where to save, given the proposed file name; none when the user cancels.
  using Chooser = std::function<std::optional<QString>(const QString& defaultName)>;

  explicit ReportExport(ReportStore* store, QObject* parent = nullptr);

  Chooser chooser;
  std::function<double()> now;

  bool exporting() const { return exporting_; }
  double progress() const { return progress_; }
  const std::optional<QString>& error() const { return error_; }
  void clearError();
  // Pages of the last export started.
  int pageCount() const { return pageCount_; }
  bool anonymize() const { return anonymize_; }
  void setAnonymize(bool anonymize);
  // Neither while writing nor with a report of no sessions at all.
  bool canExport() const;

  void exportPdf();
  // Stops a running write at its next page; nothing is left at the target.
  void cancel();

  // "Report Range Span" with both ends as short date and time.
  static QString rangeText(const DateInterval& range);
  // The active filters joined with " · ": the search in quotes, the group, the project and "only
  // with work". Anonymised, the search is left out and the project named by its last component.
  static QString filtersText(const ReportFilters& filters, const QList<GroupTag>& groups, bool anonymize);
  // Whether any filter counts as active: the range and `showUnscoped` never do.
  static bool hasActiveFilters(const ReportFilters& filters);

 Q_SIGNALS:
  void changed();

 private:
  void finish(const std::optional<QString>& error);

  ReportStore* store_;
  ReportPdfWriter writer_;
  bool exporting_ = false;
  double progress_ = 0;
  std::optional<QString> error_;
  bool anonymize_ = false;
  int pageCount_ = 0;
};
