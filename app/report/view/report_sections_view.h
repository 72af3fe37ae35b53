// The report's sections below the filter bar, built once for each report the store publishes and
// never on a hover, a tooltip or a scroll: the figures, timelines, dead time, insights, models,
// groups, sessions, out-of-scope sessions and the footer, each under its own presence rule. Each
// build logs which members it shows ("report_sections") after the report it was built for
// ("report_published": its rows' titles and the seconds each row's timeline counts). Main thread
// only.
#pragma once

#include <QStringList>
#include <QWidget>

#include "kit/debug_log.h"
#include "report/report_calendar.h"
#include "report/report_snapshot.h"

class QVBoxLayout;

class ReportSectionsView : public QWidget {
  Q_OBJECT
 public:
  explicit ReportSectionsView(QWidget* parent = nullptr);

  // Replaces the sections with those of `snapshot`; nothing in the two empty states.
  void build(const ReportSnapshot& snapshot, const ReportCalendar& calendar);
  // The members shown, in order, and how many builds ran.
  const QStringList& members() const { return members_; }
  int buildCount() const { return builds_; }
  // The member's widget, or null when it is not shown.
  QWidget* member(const QString& name) const;

 private:
  DebugLog::Fields publishedFields(const ReportSnapshot& snapshot) const;
  QWidget* make(const QString& name, const ReportSnapshot& snapshot, const ReportCalendar& calendar);
  QWidget* sessionsSection(const ReportSnapshot& snapshot);
  QWidget* outOfScopeSection(const ReportSnapshot& snapshot);
  QWidget* tableSection(const QString& name, const QString& titleKey, int spacing, QVBoxLayout** layout);

  QVBoxLayout* column_;
  QStringList members_;
  int builds_ = 0;
};
