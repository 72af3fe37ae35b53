// One page of the report's PDF, drawn with a painter at one unit a point: the letterhead, the
// page's blocks 14 points apart and the footer, over the paper colour, in the fixed light palette.
// Drawing returns where each block landed, so that tests hold the pagination's estimates to what
// is drawn.
#pragma once

#include <QList>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include "report/pdf/report_document_context.h"
#include "report/report_page.h"

class ReportPageView {
 public:
  static constexpr qreal kWidth = 595.2;
  static constexpr qreal kHeight = 841.8;
  static constexpr qreal kMargin = 40;
  static constexpr qreal kLetterheadHeight = 76;
  static constexpr qreal kFooterHeight = 36;
  static constexpr qreal kBlocksTop = kLetterheadHeight + 10;
  static constexpr qreal kBlockWidth = kWidth - 2 * kMargin;

  struct DrawnBlock {
    QString id;
    qreal top = 0;
    qreal height = 0;
  };

  ReportPageView(const ReportPage& page, const ReportDocumentContext& context);

  QList<DrawnBlock> draw(QPainter& painter) const;

  // The out-of-scope explanation's height at the block width; the pagination counts it.
  static qreal outOfScopeExplanationHeight();

 private:
  void letterhead(QPainter& painter) const;
  void footer(QPainter& painter) const;
  qreal block(QPainter& painter, const ReportBlock& block, QPointF at) const;
  qreal sectionTitle(QPainter& painter, QPointF at, const QString& key, bool continued) const;

  qreal cover(QPainter& painter, QPointF at) const;
  // A tile's label, value and, when given, a caption of up to two lines under the value.
  qreal tile(QPainter& painter, QRectF box, const QString& labelKey, const QString& value, const QColor& color,
             const QString& caption = {}) const;
  qreal insights(QPainter& painter, QPointF at) const;
  qreal fact(QPainter& painter, QPointF at, qreal width, const QString& labelKey, const QString& value,
             const QString& caption) const;

  qreal timeline(QPainter& painter, QPointF at, const QList<ReportDay>& days) const;
  qreal legend(QPainter& painter, qreal right, qreal centreY) const;
  qreal dayBar(QPainter& painter, QPointF at, const ReportDay& day) const;

  qreal models(QPainter& painter, QPointF at, const QList<ModelShare>& shares) const;
  qreal groups(QPainter& painter, QPointF at, const QList<GroupRollup>& rollups) const;
  qreal row(QPainter& painter, QPointF at, const QStringList& texts, bool header) const;
  qreal sessions(QPainter& painter, QPointF at, const QList<ReportRow>& rows, bool continued) const;
  qreal outOfScope(QPainter& painter, QPointF at, const QList<OutOfScopeRow>& rows, bool continued) const;
  qreal sessionHeader(QPainter& painter, QPointF at) const;
  void cell(QPainter& painter, QPointF at, qreal width, qreal height, const QString& text, const QColor& tint) const;
  qreal notes(QPainter& painter, QPointF at) const;

  ReportPage page_;
  ReportDocumentContext context_;
};
