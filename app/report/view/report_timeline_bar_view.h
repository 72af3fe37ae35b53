// One report day as a bar: a ruler of hour labels over the day's activity bands across its
// working-hours box, with a thin strip of the cockpit window's open time and one of the dead time
// after usage-window resets under them. The bands are binned anew at every paint, one column per
// pixel of width, and runs of one band are painted as one rectangle. Main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "report/report_calendar.h"
#include "report/report_day.h"

class ReportTimelineBarView : public QWidget {
  Q_OBJECT
 public:
  static constexpr qreal kRulerHeight = 11;
  static constexpr qreal kRulerGap = 4;

  // `clock` writes a tick's time of day; by default the interface's clock text.
  using Clock = std::function<QString(double moment)>;
  ReportTimelineBarView(const ReportDay& day, qreal height, const ReportCalendar& calendar, QWidget* parent = nullptr,
                        const Clock& clock = {});

  // The bands and the two strips on a surface `width` wide and `height` + 10 tall.
  static void paintCanvas(QPainter& painter, const ReportDay& day, qreal width, qreal height);
  // The legend's key of a band: the band as the bar paints it over the bar's own ground, in a
  // hairline frame, so that the faint idle and unobserved bands show against the page too.
  static void paintBandKey(QPainter& painter, const QRectF& rect, ReportBand band);
  // The hour ticks with a label (empty for unlabelled ticks) and their place across `width`.
  struct Tick {
    double at = 0;
    QString label;
  };
  const QList<Tick>& ticks() const { return ticks_; }
  // Work, waiting and idle of the day, then the number of dead-time windows when there are any.
  static QString accessibilityText(const ReportDay& day);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintRuler(QPainter& painter) const;

  ReportDay day_;
  qreal height_;
  QList<Tick> ticks_;
};
