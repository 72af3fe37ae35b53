// The report's PDF: its default file name and the writer's failures. The writer itself is
// `ReportPdfWriter`.
#pragma once

#include <QDate>
#include <QString>

namespace ReportPdfRenderer {

// "ambrel-<"Report Title" in lower case>-<yyyy-MM-dd>.pdf", the date in Western digits whatever
// the locale.
QString defaultFileName(const QDate& day);

// Why a write failed, with the text shown to the user.
struct Failure {
  enum class Kind { contextoIndisponivel, semPaginas };
  Kind kind = Kind::contextoIndisponivel;
  QString path;

  QString description() const;
};

}  // namespace ReportPdfRenderer
