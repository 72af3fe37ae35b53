// The scrolling list of the card's model pickers: section captions, notices, dividers and
// choosable rows (a mark, a title with an optional badge, an id line and a detail line), painted
// for the visible part only, since an OpenRouter listing holds hundreds of models. Every text is
// drawn as plain text.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "gateways/model_choice.h"

class ModelListView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  struct Row {
    enum class Kind { caption, notice, divider, choice };
    Kind kind = Kind::choice;
    QString title;
    std::optional<QString> idLine;
    std::optional<QString> detail;
    std::optional<QString> badge;
    bool marked = false;
    ModelChoice pick;  // what a click on a choice row sends
  };
  // A circle that fills with a check when on (gateway rows), or a bare check mark (OpenRouter rows).
  enum class MarkStyle { circle, check };

  explicit ModelListView(MarkStyle style, QWidget* parent = nullptr);

  void setRows(QList<Row> rows);
  const QList<Row>& rows() const { return rows_; }
  // The content's full height, for a list that grows up to a maximum.
  int contentHeight() const;
  // The index of the row under a point of the viewport; none between rows.
  std::optional<qsizetype> rowAt(const QPoint& point) const;
  // The viewport rectangle of a row (tests click it).
  QRect rowRect(qsizetype index) const;
  // Rows painted by the last paint: the visible part only.
  int paintedRows() const { return paintedRows_; }

  std::function<void(const ModelChoice&)> onPick;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int heightOf(const Row& row) const;
  void relayout();
  void paintRow(QPainter& painter, const Row& row, const QRect& rect, bool hovered) const;

  MarkStyle style_;
  QList<Row> rows_;
  QList<int> tops_;  // each row's top in content coordinates, plus the end
  // Line heights of the row fonts, measured when the rows are laid out.
  int titleHeight_ = 0;
  int captionHeight_ = 0;
  int idHeight_ = 0;
  int detailHeight_ = 0;
  std::optional<qsizetype> hovered_;
  int paintedRows_ = 0;
};
