#include "report/pdf/report_pdf_writer.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include "kit/export_file_writer.h"
#include "kit/localization_manager.h"
#include "report/pdf/report_page_view.h"
#include "report/pdf/report_pdf_info.h"

namespace {

ReportPdfInfo::Entries documentEntries(const ReportDocumentContext& context) {
  ReportPdfInfo::Entries entries;
  entries.title = localized(QStringLiteral("Report PDF Title"));
  entries.creator = QStringLiteral("ambrel");
  entries.producer = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
  entries.subject = context.rangeText;
  entries.created = QDateTime::fromMSecsSinceEpoch(qint64(context.generatedAt * 1000));
  return entries;
}

}  // namespace

ReportPdfWriter::ReportPdfWriter(QObject* parent) : QObject(parent) {}

ReportPdfWriter::~ReportPdfWriter() { reset(); }

void ReportPdfWriter::start(const QList<ReportPage>& pages, const ReportDocumentContext& context, const QString& path) {
  if (writing_) return;
  path_ = path;
  if (pages.isEmpty()) return fail(ReportPdfRenderer::Failure::Kind::semPaginas);
  pages_ = pages;
  context_ = context;
  next_ = 0;
  cancelRequested_ = false;
  bytes_.clear();
  buffer_ = std::make_unique<QBuffer>(&bytes_);
  buffer_->open(QIODevice::WriteOnly);
  pdf_ = std::make_unique<QPdfWriter>(buffer_.get());
  pdf_->setResolution(72);
  pdf_->setPageSize(QPageSize(QSizeF(ReportPageView::kWidth, ReportPageView::kHeight), QPageSize::Point, QString(),
                              QPageSize::ExactMatch));
  pdf_->setPageMargins(QMarginsF(0, 0, 0, 0));
  const ReportPdfInfo::Entries entries = documentEntries(context);
  pdf_->setTitle(entries.title);
  pdf_->setCreator(entries.creator);
  pdf_->setDocumentXmpMetadata(ReportPdfInfo::xmpPacket(entries));
  painter_ = std::make_unique<QPainter>();
  writing_ = true;
  if (!painter_->begin(pdf_.get())) return fail(ReportPdfRenderer::Failure::Kind::contextoIndisponivel);
  QTimer::singleShot(0, this, &ReportPdfWriter::drawNext);
}

void ReportPdfWriter::cancel() {
  if (writing_) cancelRequested_ = true;
}

void ReportPdfWriter::drawNext() {
  if (!writing_) return;
  if (cancelRequested_) {
    reset();
    Q_EMIT cancelled();
    return;
  }
  if (next_ > 0) pdf_->newPage();
  ReportPageView(pages_[next_], context_).draw(*painter_);
  ++next_;
  Q_EMIT progress(double(next_) / double(pages_.size()));
  if (next_ < pages_.size()) QTimer::singleShot(0, this, &ReportPdfWriter::drawNext);
  else QTimer::singleShot(0, this, &ReportPdfWriter::complete);
}

void ReportPdfWriter::complete() {
  if (!writing_) return;
  if (cancelRequested_) {
    reset();
    Q_EMIT cancelled();
    return;
  }
  const bool ended = painter_->end();
  buffer_->close();
  // The page box in tenths of a point; Qt wrote it in whole points, and the drawing's one unit a
  // point is unchanged.
  const QSizeF page(ReportPageView::kWidth, ReportPageView::kHeight);
  if (ended) ReportPdfInfo::setMediaBox(bytes_, page.toSize(), page);
  if (!ended || !ReportPdfInfo::appendInfo(bytes_, documentEntries(context_)))
    return fail(ReportPdfRenderer::Failure::Kind::contextoIndisponivel);
  if (!ExportFileWriter::write(path_, bytes_, ExportFileWriter::kSharedMode))
    return fail(ReportPdfRenderer::Failure::Kind::contextoIndisponivel);
  reset();
  Q_EMIT finished();
}

void ReportPdfWriter::fail(ReportPdfRenderer::Failure::Kind kind) {
  const ReportPdfRenderer::Failure failure{kind, path_};
  reset();
  Q_EMIT failed(failure);
}

void ReportPdfWriter::reset() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  pdf_.reset();
  buffer_.reset();
  bytes_.clear();
  pages_.clear();
  writing_ = false;
  cancelRequested_ = false;
}
