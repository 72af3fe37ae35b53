#include "report/pdf/report_pdf_renderer.h"

#include <QLocale>

#include "kit/localization_manager.h"

namespace ReportPdfRenderer {

QString defaultFileName(const QDate& day) {
  return QStringLiteral("ambrel-") + localized(QStringLiteral("Report Title")).toLower() + QLatin1Char('-') +
         QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

QString Failure::description() const {
  if (kind == Kind::semPaginas) return localized(QStringLiteral("Report PDF Error Empty"));
  return localizedFormat(QStringLiteral("Report PDF Error Context"), {path});
}

}  // namespace ReportPdfRenderer
