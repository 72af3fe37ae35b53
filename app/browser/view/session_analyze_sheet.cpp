#include "browser/view/session_analyze_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/session_advisor.h"
#include "browser/session_card_texts.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "markdown/view/markdown_text.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/superficie_de_clique.h"

namespace {

QLabel* textLabel(const QString& text, qreal size, const QColor& color, QWidget* parent, QFont::Weight weight = QFont::Normal) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(DisplayFonts::system(size, weight));
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name()));
  return label;
}

QString sliceCost(const SessionSlice& slice) {
  return slice.cost ? QString::asprintf("$%.2f", *slice.cost) : QStringLiteral("\u2014");
}

}  // namespace

SessionAnalyzeSheet::SessionAnalyzeSheet(SessionCard card, SessionAdvisor* advisor, QWidget* parent)
    : QDialog(parent), card_(std::move(card)), advisor_(advisor) {
  setObjectName(QStringLiteral("sessions.analyzeSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setWindowTitle(OutsideText::oneLine(card_.displayName(), 200));
  setFixedWidth(460);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->addWidget(textLabel(OutsideText::oneLine(card_.displayName(), 200), 13, Theme::Colors::textPrimary(), this,
                              QFont::DemiBold), 1);
  auto* close = SuperficieDeClique::plainText(QStringLiteral("\u2715"), Theme::Colors::textSecondary, font(), this,
                                             QStringLiteral("sessions.analyzeClose"));
  connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
  header->addWidget(close);
  layout->addLayout(header);
  if (!card_.usage) return;
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMaximumHeight(420);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  addSection(column, QStringLiteral("Analyze By Model"), card_.usage->byModel);
  if (!card_.usage->byAgent.isEmpty()) addSection(column, QStringLiteral("Analyze By Agent"), card_.usage->byAgent);
  if (!card_.usage->bySkill.isEmpty()) addSection(column, QStringLiteral("Analyze By Skill"), card_.usage->bySkill);
  addMcp(column, *card_.usage);
  addAdvice(column);
  column->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll);
  if (advisor_) connect(advisor_, &SessionAdvisor::stateChanged, this, &SessionAnalyzeSheet::showState);
  showState();
}

QStringList SessionAnalyzeSheet::rows() const { return rows_; }

void SessionAnalyzeSheet::addRow(QVBoxLayout* layout, const QStringList& cells) {
  rows_.append(cells.join(QStringLiteral("  ")));
  auto* row = new QHBoxLayout;
  row->addWidget(textLabel(OutsideText::oneLine(cells.value(0), 200), 11, Theme::Colors::textPrimary(), this), 1);
  for (qsizetype i = 1; i < cells.size(); ++i) {
    QLabel* cell = textLabel(cells[i], i == 2 ? 11 : 10, i == 2 ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary(), this);
    if (i == 2) {
      cell->setFixedWidth(56);
      cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    row->addWidget(cell);
  }
  layout->addLayout(row);
}

void SessionAnalyzeSheet::addSection(QVBoxLayout* layout, const QString& titleKey, const QList<SessionSlice>& slices) {
  layout->addWidget(textLabel(localized(titleKey), 10, Theme::Colors::textTertiary(), this, QFont::DemiBold));
  for (const SessionSlice& slice : slices.first(std::min<qsizetype>(slices.size(), kSlicesShown)))
    addRow(layout, {slice.label, QString::number(slice.turns), sliceCost(slice)});
}

void SessionAnalyzeSheet::addMcp(QVBoxLayout* layout, const SessionSummary& summary) {
  layout->addWidget(textLabel(localized(QStringLiteral("Analyze MCP")), 10, Theme::Colors::textTertiary(), this, QFont::DemiBold));
  if (summary.mcpCalls.isEmpty()) {
    layout->addWidget(textLabel(localized(QStringLiteral("Analyze MCP None")), 11, Theme::Colors::textTertiary(), this));
    return;
  }
  QList<std::pair<QString, qint64>> calls;
  for (auto it = summary.mcpCalls.cbegin(); it != summary.mcpCalls.cend(); ++it) calls.append({it.key(), it.value()});
  std::stable_sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [name, count] : calls)
    addRow(layout, {name, localizedFormat(QStringLiteral("Analyze MCP Calls"), {QString::number(count)})});
  const QString context =
      localizedFormat(QStringLiteral("Analyze MCP Context"), {QString::number(summary.mcpResultChars / 1000)});
  rows_.append(context);
  layout->addWidget(textLabel(context, 10, Theme::Colors::textTertiary(), this));
}

void SessionAnalyzeSheet::addAdvice(QVBoxLayout* layout) {
  layout->addWidget(HairlineDivider::make(this));
  advise_ = new QPushButton(localized(QStringLiteral("Advisor Action")), this);
  advise_->setObjectName(QStringLiteral("sessions.adviseButton"));
  advise_->setAutoDefault(false);
  connect(advise_, &QPushButton::clicked, this, [this] {
    if (advisor_ && card_.usage) advisor_->advise(*card_.usage, false);
  });
  layout->addWidget(advise_, 0, Qt::AlignLeft);
  running_ = textLabel(localized(QStringLiteral("Advisor Running")), 11, Theme::Colors::textSecondary(), this);
  layout->addWidget(running_);
  review_ = new MarkdownText(QString(), MarkdownText::Style::compact, this);
  layout->addWidget(review_);
  failure_ = textLabel(QString(), 11, Theme::Colors::deny(), this);
  failure_->setWordWrap(true);
  layout->addWidget(failure_);
}

void SessionAnalyzeSheet::showState() {
  const SessionAdvisor::State state = advisor_ ? advisor_->state() : SessionAdvisor::State{};
  using Kind = SessionAdvisor::State::Kind;
  advise_->setVisible(state.kind == Kind::idle);
  running_->setVisible(state.kind == Kind::running);
  review_->setVisible(state.kind == Kind::ready);
  failure_->setVisible(state.kind == Kind::failed);
  if (state.kind == Kind::ready) review_->setText(state.text);
  if (state.kind == Kind::failed) failure_->setText(state.text);
}
