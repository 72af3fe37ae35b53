#include "report/view/report_sections_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "report/report_sections.h"
#include "report/view/report_figure_sections.h"
#include "report/view/report_session_table.h"
#include "report/view/report_share_tables.h"
#include "report/view/report_view_style.h"

namespace {
constexpr double kOutOfScopeOpacity = 0.85;

// Seconds of the row's timeline in every band.
double sectionsRowCounted(const ReportRow& row) {
  double seconds = 0;
  if (row.timeline)
    for (const ReportBand band : {ReportBand::working, ReportBand::awaitingHuman, ReportBand::idle, ReportBand::unobserved})
      seconds += row.timeline->total(band);
  return seconds;
}

}  // namespace

ReportSectionsView::ReportSectionsView(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("reportSections"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(24);
}

QWidget* ReportSectionsView::member(const QString& name) const {
  const QList<QWidget*> children = findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly);
  return children.isEmpty() ? nullptr : children.front();
}

void ReportSectionsView::build(const ReportSnapshot& snapshot, const ReportCalendar& calendar) {
  ++builds_;
  setUpdatesEnabled(false);
  for (QWidget* old : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
  members_ = ReportSections::shown(snapshot);
  for (const QString& name : members_) column_->addWidget(make(name, snapshot, calendar));
  setUpdatesEnabled(true);
  DebugLog::event(QStringLiteral("report_published"), publishedFields(snapshot));
  DebugLog::event(QStringLiteral("report_sections"), {{"members", members_.join(QLatin1Char(','))}});
}

DebugLog::Fields ReportSectionsView::publishedFields(const ReportSnapshot& snapshot) const {
  DebugLog::Fields fields{{"generation", QString::number(builds_)}, {"rows", QString::number(snapshot.rows.size())}};
  for (qsizetype i = 0; i < snapshot.rows.size(); ++i) {
    const QString row = QStringLiteral("row%1").arg(i);
    fields.append({row, snapshot.rows[i].title});
    fields.append({row + QStringLiteral("-counted"), QString::number(sectionsRowCounted(snapshot.rows[i]), 'f', 3)});
  }
  return fields;
}

QWidget* ReportSectionsView::make(const QString& name, const ReportSnapshot& snapshot, const ReportCalendar& calendar) {
  if (name == QLatin1String("kpis")) return ReportFigureSections::kpis(snapshot, this);
  if (name == QLatin1String("timelineSection")) return ReportFigureSections::timelineSection(snapshot, calendar, this);
  if (name == QLatin1String("windowDeadTimeSection")) return ReportFigureSections::windowDeadTimeSection(snapshot.totals, this);
  if (name == QLatin1String("insightsSection")) return ReportFigureSections::insightsSection(snapshot, this);
  QVBoxLayout* layout = nullptr;
  if (name == QLatin1String("modelsSection")) {
    QWidget* section = tableSection(name, QStringLiteral("Report Section Models"), 4, &layout);
    layout->addWidget(new ReportModelsTable(snapshot.models, section));
    return section;
  }
  if (name == QLatin1String("groupsSection")) {
    QWidget* section = tableSection(name, QStringLiteral("Report Section Groups"), 4, &layout);
    layout->addWidget(new ReportGroupsTable(snapshot.groups, section));
    return section;
  }
  if (name == QLatin1String("sessionsSection")) return sessionsSection(snapshot);
  if (name == QLatin1String("outOfScopeSection")) return outOfScopeSection(snapshot);
  QLabel* footer = ReportViewStyle::wrapping(localized(QStringLiteral("Report Honesty Footer")), ReportViewStyle::font(9.5),
                                             Theme::Colors::textTertiary, this);
  footer->setObjectName(name);
  footer->setContentsMargins(0, 8, 0, 0);
  return footer;
}

QWidget* ReportSectionsView::tableSection(const QString& name, const QString& titleKey, int spacing, QVBoxLayout** layout) {
  auto* section = new QWidget(this);
  section->setObjectName(name);
  *layout = new QVBoxLayout(section);
  (*layout)->setContentsMargins(0, 0, 0, 0);
  (*layout)->setSpacing(spacing);
  (*layout)->addWidget(ReportViewStyle::sectionLabel(titleKey, section));
  return section;
}

QWidget* ReportSectionsView::sessionsSection(const ReportSnapshot& snapshot) {
  QVBoxLayout* layout = nullptr;
  QWidget* section = tableSection(QStringLiteral("sessionsSection"), QStringLiteral("Report Section Sessions"), 4, &layout);
  layout->addWidget(new ReportSessionTable(snapshot.rows, section));
  return section;
}

QWidget* ReportSectionsView::outOfScopeSection(const ReportSnapshot& snapshot) {
  QVBoxLayout* layout = nullptr;
  QWidget* section = tableSection(QStringLiteral("outOfScopeSection"), QStringLiteral("Report Section Out Of Scope"), 4, &layout);
  // The whole section is dimmed: its texts here, its rows where the table paints them.
  for (QLabel* label : section->findChildren<QLabel*>()) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::withOpacity(Theme::Colors::textTertiary(), kOutOfScopeOpacity));
    label->setPalette(palette);
  }
  QLabel* explain = ReportViewStyle::wrapping(localized(QStringLiteral("Report Out Of Scope Explain")), ReportViewStyle::font(10.5),
                                              Theme::Colors::textTertiary, section);
  explain->setContentsMargins(0, 0, 0, 2);
  QPalette palette = explain->palette();
  palette.setColor(QPalette::WindowText, Theme::withOpacity(Theme::Colors::textTertiary(), kOutOfScopeOpacity));
  explain->setPalette(palette);
  layout->addWidget(explain);
  layout->addWidget(new ReportSessionTable(snapshot.outOfScope, section));
  return section;
}
