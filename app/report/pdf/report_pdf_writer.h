// Writes a paginated report as a PDF file, one page per main-thread step so that progress shows
// between pages and a cancel acts at the next page. The document is drawn into memory and the
// finished bytes go to the target through a save file: the file is written whole or not at all,
// and a cancelled or failed write leaves nothing there.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "report/pdf/report_document_context.h"
#include "report/pdf/report_pdf_renderer.h"
#include "report/report_page.h"

class QBuffer;
class QPainter;
class QPdfWriter;

class ReportPdfWriter : public QObject {
  Q_OBJECT
 public:
  explicit ReportPdfWriter(QObject* parent = nullptr);
  ~ReportPdfWriter() override;

  // Starts writing; with no pages it fails with "no pages" before touching `path`. One write at
  // a time.
  void start(const QList<ReportPage>& pages, const ReportDocumentContext& context, const QString& path);
  // Stops before the next page; no further progress is reported and nothing is written.
  void cancel();
  bool isWriting() const { return writing_; }

 Q_SIGNALS:
  // (page index + 1) / pages, after each page.
  void progress(double fraction);
  void finished();
  void failed(const ReportPdfRenderer::Failure& failure);
  void cancelled();

 private:
  void drawNext();
  void complete();
  void fail(ReportPdfRenderer::Failure::Kind kind);
  void reset();

  QList<ReportPage> pages_;
  ReportDocumentContext context_;
  QString path_;
  QByteArray bytes_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<QPainter> painter_;
  qsizetype next_ = 0;
  bool writing_ = false;
  bool cancelRequested_ = false;
};
