// The usage dashboard's frame: a header (logo, title, the day count of the chosen range, the
// week/all range picker and the close button) over what the history's state allows: a loading
// row, the content blocks, "Usage History Empty" or the failure text. The blocks (cost waterfall,
// window strip, volume column and weekly projection, projects and models, advisor) are stacked
// in their order and spacing, each rebuilt by itself from the stores it follows. A change of the
// history's state or range reports `onContentResized`; the panel relays out on it.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "usage/usage_advisor.h"
#include "usage/usage_history_store.h"
#include "usage/usage_projection.h"
#include "usage/usage_quota_snapshot.h"
#include "usage/dashboard/usage_projection_gap.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class UsageAdviceSheet;
class UsageAdvisorBlock;
class UsageStore;

class UsageOverlayView : public QWidget {
  Q_OBJECT
 public:
  UsageOverlayView(UsageStore& usage, int width, UsageAdvisor::Request advisorRequest = {},
                   QWidget* parent = nullptr);

  std::function<void()> onClose;
  std::function<void()> onContentResized;
  // The dashboard's own advisor: its advice outlives closing the panel.
  UsageAdvisor& advisor() { return advisor_; }
  // The advice sheet shows while this is set and the advice is ready; entering ready sets it.
  bool showAdvice() const { return showAdvice_; }
  void setShowAdvice(bool show);
  // Asks the advisor about the range's aggregates with a fresh quota snapshot.
  void runAdvisor(bool force = false);
  UsageQuotaSnapshot quotaSnapshot() const;
  std::optional<UsageProjection> projection() const;

  // The "Days Count" text for `days` days of the chosen range.
  static QString subtitle(qsizetype days, const QLocale& locale = QLocale());
  // A block's heading: 10 pt semibold, spaced capitals, secondary text.
  static QLabel* sectionLabel(const QString& key, QWidget* parent);
  // The hairline between blocks.
  static QWidget* divider(QWidget* parent);
  std::optional<UsageProjectionGap> projectionGap() const;

  QLabel* subtitleLabel() const { return subtitle_; }
  QWidget* loadingRow() const { return loading_; }
  QLabel* messageLabel() const { return message_; }
  QWidget* content() const { return content_; }
  QPushButton* rangeButton(UsageRange range) const;
  QWidget* closeButton() const { return close_; }
  UsageAdvisorBlock* advisorBlock() const { return advisorBlock_; }
  UsageAdviceSheet* adviceSheet() const { return adviceSheet_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildRangePicker(QWidget* parent);
  QWidget* buildContent();
  void refresh();
  void refreshRange();
  void refreshAdviceSheet();

  UsageStore& usage_;
  UsageHistoryStore& history_;
  UsageAdvisor advisor_;
  QLabel* subtitle_ = nullptr;
  QPushButton* week_ = nullptr;
  QPushButton* all_ = nullptr;
  QWidget* close_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* message_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* windowStripBlock_ = nullptr;
  UsageAdvisorBlock* advisorBlock_ = nullptr;
  UsageAdviceSheet* adviceSheet_ = nullptr;
  bool showAdvice_ = false;
};
