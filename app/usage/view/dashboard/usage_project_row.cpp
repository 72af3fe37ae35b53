#include "usage/view/dashboard/usage_project_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/fitting_label.h"
#include "kit/widgets/plain_label.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/dashboard/usage_project_rows.h"
#include "usage/usage_palette.h"
#include "usage/view/dashboard/usage_bar_track.h"

namespace {

QLabel* figure(QWidget* parent, qreal size, QFont::Weight weight, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::tabularDigits(DisplayFonts::system(size, weight)));
  PlainLabel::setTextColor(label, color);
  return label;
}

// A small rounded colour square.
class Swatch : public QWidget {
 public:
  Swatch(int side, const QColor& color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(side, side); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 2, 2);
    painter.fillPath(shape, color_);
  }

 private:
  QColor color_;
};

QWidget* breakdownLine(const UsageBreakdownLine& line, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* items = new QHBoxLayout(row);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(6);
  items->addWidget(new Swatch(6, line.color(), row), 0, Qt::AlignVCenter);
  items->addWidget(new FittingLabel(line.label, DisplayFonts::system(10.5, QFont::Normal), Theme::Colors::textSecondary,
                                    1.0, row),
                   1);
  items->addSpacing(4);
  auto* bar = new UsageBarTrack(5, row);
  bar->setFixedWidth(int(UsageProjectRows::kBreakdownTrack));
  bar->setFillWidth(line.barWidth, line.color());
  items->addWidget(bar, 0, Qt::AlignVCenter);
  QLabel* percent = figure(row, 10.5, QFont::DemiBold, Theme::Colors::textPrimary());
  percent->setText(line.percent);
  percent->setFixedWidth(34);
  percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  items->addWidget(percent);
  return row;
}

}  // namespace

UsageProjectRow::UsageProjectRow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("projectRow"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(10, 8, 10, 8);
  stack->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  name_ = new FittingLabel(QString(), DisplayFonts::system(12.5, QFont::Medium), Theme::Colors::textPrimary, 1.0, this);
  name_->setObjectName(QStringLiteral("projectName"));
  head->addWidget(name_, 0, Qt::AlignVCenter);
  share_ = figure(this, 10.5, QFont::Normal, Theme::Colors::textTertiary());
  head->addWidget(share_, 0, Qt::AlignBaseline);
  head->addStretch(1);
  head->addSpacing(6);
  cost_ = figure(this, 12.5, QFont::DemiBold, Theme::Colors::textPrimary());
  head->addWidget(cost_, 0, Qt::AlignBaseline);
  stack->addLayout(head);
  bar_ = new UsageBarTrack(7, this);
  stack->addWidget(bar_);
  details_ = new QWidget(this);
  details_->setObjectName(QStringLiteral("projectDetails"));
  new QVBoxLayout(details_);
  details_->hide();
  stack->addWidget(details_);
}

void UsageProjectRow::setProject(const UsageProjectSlice& project, double maxCost, double totalCost) {
  const bool changed = !(project == project_);
  project_ = project;
  name_->setText(project.label);
  share_->setText(UsageProjectRows::shareText(project.cost, totalCost));
  cost_->setText(UsageDashboardText::dollars(project.cost));
  bar_->setFraction(UsageProjectRows::barFraction(project.cost, maxCost), UsagePalette::magnitude()());
  if (changed && expanded_) buildDetails();
}

void UsageProjectRow::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  // The details are built when the row opens: closed rows cost nothing to refresh.
  if (expanded_) buildDetails();
  details_->setVisible(expanded_);
  update();
}

void UsageProjectRow::buildDetails() {
  QLayout* old = details_->layout();
  while (QLayoutItem* item = old->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  auto* stack = static_cast<QVBoxLayout*>(old);
  stack->setContentsMargins(0, 5, 0, 0);
  stack->setSpacing(7);
  auto* meta = new QWidget(details_);
  auto* metaRow = new QHBoxLayout(meta);
  metaRow->setContentsMargins(0, 0, 0, 0);
  metaRow->setSpacing(12);
  for (const QString& text : UsageProjectRows::details(project_)) {
    QLabel* label = PlainLabel::create(meta, DisplayFonts::system(10.5, QFont::Normal));
    PlainLabel::setTextColor(label, Theme::Colors::textSecondary());
    label->setText(text);
    metaRow->addWidget(label);
  }
  metaRow->addStretch(1);
  stack->addWidget(meta);
  auto* lines = new QWidget(details_);
  lines->setObjectName(QStringLiteral("modelBreakdown"));
  auto* lineStack = new QVBoxLayout(lines);
  lineStack->setContentsMargins(0, 0, 0, 0);
  lineStack->setSpacing(4);
  for (const UsageBreakdownLine& line : UsageProjectRows::breakdown(project_.byModel, project_.cost))
    lineStack->addWidget(breakdownLine(line, lines));
  stack->addWidget(lines);
}

void UsageProjectRow::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (onHover) onHover(true, project_.label);
}

void UsageProjectRow::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (onHover) onHover(false, project_.label);
}

void UsageProjectRow::paintEvent(QPaintEvent*) {
  if (!expanded_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 9, 9);
  painter.fillPath(shape, Theme::Colors::rowFill());
}
