// Rows of a label, a bar and a value: the dead-time histogram and the insights' lists of
// projects, skills and agents. A bar's length is its share of the track that takes the width
// between the label's 150 pt and the value's column, and never less than 2 pt. Painted in one
// widget. Main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ReportMagnitudeRows : public QWidget {
  Q_OBJECT
 public:
  struct Row {
    QString label;
    double share = 0;  // 0 to 1 of the track
    QString value;
  };

  ReportMagnitudeRows(const QList<Row>& rows, qreal valueWidth, QWidget* parent = nullptr);

  const QList<Row>& rows() const { return rows_; }
  // The bar of row `index` in the widget's coordinates.
  QRectF barRect(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal rowHeight() const;

  QList<Row> rows_;
  qreal valueWidth_;
};
