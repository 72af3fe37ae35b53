// The report's filters and search over its rows.
#include <QStringList>
#include <algorithm>

#include "report/report_builder.h"

namespace {

// Lowercased without the locale, then composed, so a decomposed accent matches a precomposed one
// and a plain letter matches neither.
QString searchFolded(const QString& text) { return text.toLower().normalized(QString::NormalizationForm_C); }

QStringList searchTokens(const QString& search) {
  QStringList tokens;
  QString token;
  for (const QChar c : search) {
    if (c.isSpace()) {
      if (!token.isEmpty()) tokens << token;
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.isEmpty()) tokens << token;
  return tokens;
}

bool groupPasses(const std::optional<GroupTag>& group, const GroupFilter& filter) {
  switch (filter.kind()) {
    case GroupFilter::Kind::all: return true;
    case GroupFilter::Kind::ungrouped: return !group;
    case GroupFilter::Kind::group: break;
  }
  return group && group->id == filter.groupId();
}

}  // namespace

namespace ReportBuilder {

QString haystack(const ReportRow& row) {
  QStringList parts{row.title, row.project, row.cwd, row.sessionId};
  if (row.group) parts << row.group->name;
  for (const auto* slices : {&row.models, &row.skills, &row.agents})
    for (const SessionSlice& slice : *slices) parts << slice.label;
  return parts.join(QLatin1Char(' '));
}

bool matchesSearch(const QString& haystack, const QString& search) {
  const QStringList tokens = searchTokens(searchFolded(search));
  if (tokens.isEmpty()) return true;
  const QString folded = searchFolded(haystack);
  return std::all_of(tokens.begin(), tokens.end(), [&](const QString& token) { return folded.contains(token); });
}

bool matches(const ReportRow& row, const ReportFilters& filters) {
  if (filters.onlyWithWork && !(row.timeline && row.workingTime() > 0)) return false;
  if (filters.project && row.project != *filters.project) return false;
  if (filters.model && std::none_of(row.models.begin(), row.models.end(),
                                    [&](const SessionSlice& m) { return m.label == *filters.model; }))
    return false;
  return groupPasses(row.group, filters.group) && matchesSearch(haystack(row), filters.search);
}

bool matchesUnscoped(const OutOfScopeRow& row, const ReportFilters& filters) {
  if (filters.project && row.project != *filters.project) return false;
  if (!groupPasses(row.group, filters.group)) return false;
  const QString text = QStringList{row.name, row.project, row.sessionId, row.group ? row.group->name : QString()}
                           .join(QLatin1Char(' '));
  return matchesSearch(text, filters.search);
}

}  // namespace ReportBuilder
