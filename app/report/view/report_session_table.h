// The Report tab's sessions table (with its column header) and the out-of-scope table under the
// same columns. Every row is two lines of fixed height painted in this one widget, and a paint
// draws only the rows in the exposed rectangle, so a month of sessions makes no widget per row.
// Tooltips (the decisions, the work blocks, "not measured") come from a hit test on the hovered
// row's hint rectangles. Rows in the report's order. Main thread only.
#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>
#include <optional>

#include "report/out_of_scope_row.h"
#include "report/report_row.h"

class ReportSessionTable : public QWidget {
  Q_OBJECT
 public:
  // Sessions with the header row; out-of-scope rows without it, dimmed to 85 %.
  explicit ReportSessionTable(const QList<ReportRow>& rows, QWidget* parent = nullptr);
  explicit ReportSessionTable(const QList<OutOfScopeRow>& rows, QWidget* parent = nullptr);

  int rowCount() const;
  qreal rowHeight() const;
  qreal headerHeight() const;
  // The seven cells' texts of row `index` (the first is the title or name), and their colours.
  QStringList cellTexts(int index) const;
  QList<QColor> cellColors(int index) const;
  // The hover hints of row `index`, in widget coordinates, with their tooltips.
  struct Hint {
    QRectF rect;
    QString tooltip;
  };
  QList<Hint> hints(int index) const;
  // How many rows the last paint drew.
  int paintedRows() const { return paintedRows_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Line {
    QString text;
    QFont font;
    QColor color;
  };
  // The second line's items with their hint texts (an empty tooltip for plain text).
  struct DetailItem {
    QString text;
    QString symbol;
    QString tooltip;
  };
  void init();
  qreal rowTop(int index) const;
  QList<QRectF> rowCells(int index) const;
  QList<DetailItem> details(int index) const;
  void paintHeader(QPainter& painter) const;
  void paintRow(QPainter& painter, int index) const;
  QRectF paintTitleLine(QPainter* painter, int index, const QRectF& cell, QList<Hint>* hints) const;
  void paintDetailLine(QPainter* painter, int index, const QRectF& cell, QList<Hint>* hints) const;

  QList<ReportRow> rows_;
  QList<OutOfScopeRow> outside_;
  bool outOfScope_ = false;
  int paintedRows_ = 0;
};
