// One block of a report page, as the page builder cuts a snapshot: its kind and its data.
#pragma once

#include <QList>
#include <QString>
#include <variant>

#include "report/group_rollup.h"
#include "report/model_share.h"
#include "report/out_of_scope_row.h"
#include "report/report_day.h"
#include "report/report_row.h"

struct ReportBlock {
  struct Timeline {
    QList<ReportDay> days;
    bool operator==(const Timeline&) const = default;
  };
  struct Models {
    QList<ModelShare> shares;
    bool operator==(const Models&) const = default;
  };
  struct Groups {
    QList<GroupRollup> rollups;
    bool operator==(const Groups&) const = default;
  };
  struct Sessions {
    QList<ReportRow> rows;
    bool continued = false;  // false on the table's first piece
    bool operator==(const Sessions&) const = default;
  };
  struct OutOfScope {
    QList<OutOfScopeRow> rows;
    bool continued = false;
    bool operator==(const OutOfScope&) const = default;
  };
  struct Cover {
    bool operator==(const Cover&) const = default;
  };
  struct Insights {
    bool operator==(const Insights&) const = default;
  };
  struct Notes {
    bool operator==(const Notes&) const = default;
  };

  std::variant<Timeline, Models, Groups, Sessions, OutOfScope, Cover, Insights, Notes> content;

  // "timeline-<first day's start, with its fraction>", "models", "groups",
  // "sessions-<first row's id or ->", "outofscope-<first row's id or ->", "cover", "insights",
  // "notes".
  QString id() const;

  bool operator==(const ReportBlock&) const = default;
};
