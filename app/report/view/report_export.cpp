#include "report/view/report_export.h"

#include <QDateTime>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "report/pdf/report_page_view.h"
#include "report/report_page_builder.h"

namespace {

QDateTime localMoment(double seconds) { return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000)); }

}  // namespace

ReportExport::ReportExport(ReportStore* store, QObject* parent) : QObject(parent), store_(store) {
  now = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000; };
  connect(&writer_, &ReportPdfWriter::progress, this, [this](double fraction) {
    progress_ = fraction;
    Q_EMIT changed();
  });
  connect(&writer_, &ReportPdfWriter::finished, this, [this] { finish(std::nullopt); });
  connect(&writer_, &ReportPdfWriter::cancelled, this, [this] { finish(std::nullopt); });
  connect(&writer_, &ReportPdfWriter::failed, this,
          [this](const ReportPdfRenderer::Failure& failure) { finish(failure.description()); });
}

void ReportExport::clearError() {
  if (!error_) return;
  error_.reset();
  Q_EMIT changed();
}

void ReportExport::setAnonymize(bool anonymize) {
  if (anonymize_ == anonymize) return;
  anonymize_ = anonymize;
  Q_EMIT changed();
}

bool ReportExport::canExport() const {
  return !exporting_ && (!store_->snapshot().rows.isEmpty() || !store_->snapshot().outOfScope.isEmpty());
}

void ReportExport::exportPdf() {
  if (exporting_ || !chooser) return;
  const std::optional<QString> path = chooser(ReportPdfRenderer::defaultFileName(localMoment(now()).date()));
  if (!path || path->isEmpty()) return;
  const ReportSnapshot& snapshot = store_->snapshot();
  const QList<ReportPage> pages =
      ReportPageBuilder::paginate(snapshot, snapshot.outOfScope.isEmpty() ? 0 : ReportPageView::outOfScopeExplanationHeight());
  ReportDocumentContext context;
  context.snapshot = snapshot;
  context.rangeText = snapshot.range ? rangeText(*snapshot.range) : QString();
  if (hasActiveFilters(store_->filters())) {
    const QString filters = filtersText(store_->filters(), store_->groupOptions(), anonymize_);
    if (!filters.isEmpty()) context.filtersText = filters;
  }
  context.generatedAt = now();
  context.totalPages = pageCount_ = int(pages.size());
  context.anonymize = anonymize_;
  exporting_ = true;
  progress_ = 0;
  Q_EMIT changed();
  writer_.start(pages, context, *path);
}

void ReportExport::cancel() { writer_.cancel(); }

void ReportExport::finish(const std::optional<QString>& error) {
  exporting_ = false;
  error_ = error;
  Q_EMIT changed();
}

QString ReportExport::rangeText(const DateInterval& range) {
  return localizedFormat(QStringLiteral("Report Range Span"),
                         {DurationFormat::stamp(localMoment(range.start)), DurationFormat::stamp(localMoment(range.end))});
}

bool ReportExport::hasActiveFilters(const ReportFilters& filters) {
  return !filters.search.isEmpty() || filters.group.kind() != GroupFilter::Kind::all || filters.project ||
         filters.onlyWithWork;
}

QString ReportExport::filtersText(const ReportFilters& filters, const QList<GroupTag>& groups, bool anonymize) {
  QStringList parts;
  if (!filters.search.isEmpty() && !anonymize) parts.append(QLatin1Char('"') + filters.search + QLatin1Char('"'));
  if (filters.group.kind() == GroupFilter::Kind::ungrouped) {
    parts.append(localized(QStringLiteral("Report Team None")));
  } else if (filters.group.kind() == GroupFilter::Kind::group) {
    QString name = filters.group.groupId();
    for (const GroupTag& tag : groups)
      if (tag.id == filters.group.groupId()) name = tag.name;
    parts.append(name);
  }
  if (filters.project) parts.append(anonymize ? Paths::lastPathComponent(*filters.project) : *filters.project);
  if (filters.onlyWithWork) parts.append(localized(QStringLiteral("Report Only With Work")));
  return parts.join(QStringLiteral(" \u00B7 "));
}
