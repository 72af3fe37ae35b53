#include "cockpit/view/cockpit_pending_overlay.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "decisions/app_state.h"
#include "decisions/policy.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/click_press.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

// Outside text on one or a few lines: control characters become spaces and the length is capped,
// so that a 10 KB summary or a label full of escapes stays a small plain text.
QString boundedText(const QString& text, int maxChars) {
  QString clean;
  clean.reserve(std::min<qsizetype>(text.size(), maxChars + 1));
  for (QChar c : text) {
    if (clean.size() >= maxChars) {
      clean.append(QChar(0x2026));
      break;
    }
    clean.append(c.category() == QChar::Other_Control || c == QChar::LineSeparator ? QChar(u' ') : c);
  }
  return clean;
}

QLabel* plainLabel(QWidget* parent, const QFont& font, const QColor& color, const QString& text) {
  QLabel* label = PlainLabel::create(parent, font);
  PlainLabel::setTextColor(label, color);
  label->setText(text);
  return label;
}

// The overlay's header, the card's mark of a waiting decision: a click on it asks for the floating
// prompt, also after the prompt was dismissed.
class PendingPromptMark : public QWidget {
 public:
  explicit PendingPromptMark(std::function<void()> onClick, QWidget* parent)
      : QWidget(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { click_.press(event); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (click_.release(event, rect()) && onClick_) onClick_();
  }

 private:
  std::function<void()> onClick_;
  ClickPress click_;
};

}  // namespace

CockpitPendingOverlay::CockpitPendingOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cockpitPendingOverlay"));
  setAttribute(Qt::WA_StyledBackground, false);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(16, 16, 16, 16);
  hide();
}

bool CockpitPendingOverlay::isDisconnected() const {
  return decision_ && appState_ && appState_->hookDisconnectedIDs().contains(decision_->id);
}

void CockpitPendingOverlay::present(const std::optional<PendingDecision>& decision, AppState* appState, bool compact) {
  if (appState_ != appState) {
    if (appState_) disconnect(appState_, nullptr, this, nullptr);
    appState_ = appState;
    if (appState_) connect(appState_, &AppState::hookDisconnectedIDsChanged, this, &CockpitPendingOverlay::rebuild);
  }
  const bool same = decision == decision_ && compact == compact_;
  decision_ = appState ? decision : std::nullopt;
  compact_ = compact;
  if (!same || !content_) rebuild();
}

QList<QPushButton*> CockpitPendingOverlay::buttons() const {
  return content_ ? content_->findChildren<QPushButton*>() : QList<QPushButton*>();
}

void CockpitPendingOverlay::rebuild() {
  delete content_;
  content_ = nullptr;
  answerRow_ = overflowRow_ = nullptr;
  pass_ = nullptr;
  if (!decision_) {
    hide();
    return;
  }
  content_ = new QWidget(this);
  auto* rows = new QVBoxLayout(content_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  column_->addWidget(content_);
  addHeader();
  if (!compact_) addSummary();
  const bool disconnected = isDisconnected();
  if (decision_->kind == PendingDecision::Kind::question)
    addQuestionActions(disconnected);
  else
    addPermissionActions(disconnected);
  show();
  raise();
  updateGeometry();
}

void CockpitPendingOverlay::addHeader() {
  auto* mark = new PendingPromptMark([this] { if (appState_) appState_->requestPrompt(); }, content_);
  mark->setObjectName(QStringLiteral("pendingMark"));
  mark->setToolTip(localized(QStringLiteral("Cockpit Pending Show Prompt")));
  auto* header = new QHBoxLayout(mark);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(4);
  const bool question = decision_->kind == PendingDecision::Kind::question;
  header->addWidget(new SymbolView(question ? QStringLiteral("questionmark.circle.fill") : QStringLiteral("hand.raised.fill"),
                                   11, Theme::Colors::always, mark));
  QFont semibold = DisplayFonts::system(11);
  semibold.setWeight(QFont::DemiBold);
  QLabel* tool = plainLabel(mark, semibold, Theme::Colors::textPrimary(), boundedText(decision_->toolName, 80));
  tool->setObjectName(QStringLiteral("pendingTool"));
  tool->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(tool, 1);
  if (isDisconnected()) {
    QLabel* gone = plainLabel(mark, DisplayFonts::system(9), Theme::Colors::deny(),
                              localized(QStringLiteral("Hook Disconnected - Answer in Claude")));
    gone->setObjectName(QStringLiteral("pendingDisconnected"));
    gone->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    header->addWidget(gone);
  }
  static_cast<QVBoxLayout*>(content_->layout())->addWidget(mark);
}

void CockpitPendingOverlay::addSummary() {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(10);
  QLabel* summary = plainLabel(content_, mono, Theme::Colors::textPrimary(), boundedText(decision_->summary, 400));
  summary->setObjectName(QStringLiteral("pendingSummary"));
  summary->setWordWrap(true);
  summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summary->setMaximumHeight(QFontMetrics(mono).lineSpacing() * kSummaryLines + 2);
  content_->layout()->addWidget(summary);
}

QPushButton* CockpitPendingOverlay::addButton(QHBoxLayout* row, const QString& text, bool enabled) {
  auto* button = new QPushButton(text, content_);
  button->setFont(DisplayFonts::system(11));
  button->setEnabled(enabled);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);  // a click never takes the terminal's keyboard
  row->addWidget(button);
  return button;
}

void CockpitPendingOverlay::addPermissionActions(bool disconnected) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  // The prompt's veto: a command that matches the denylist cannot be allowed from the grid either.
  const std::optional<QString> risky = Policy::blockedPatternFromDefaults(decision_->summary);
  const QString warning = risky ? localizedFormat(QStringLiteral("Denylist Warning"), {*risky}) : QString();
  QPushButton* allow = addButton(row, localized(QStringLiteral("Allow")), !disconnected && !risky);
  allow->setDefault(true);
  allow->setToolTip(PlainTooltip::of(warning));
  connect(allow, &QPushButton::clicked, this, [this] { answer(Decision::allow); });
  if (!compact_ && decision_->standingPermissionRule) {
    QPushButton* always = addButton(row, localized(QStringLiteral("Always")), !disconnected && !risky);
    always->setToolTip(PlainTooltip::of(warning));
    connect(always, &QPushButton::clicked, this, [this] { answer(Decision::allowAlways); });
  }
  connect(addButton(row, localized(QStringLiteral("Deny")), !disconnected), &QPushButton::clicked, this,
          [this] { answer(Decision::deny); });
  row->addStretch(1);
  QPushButton* pass = addButton(row, localized(QStringLiteral("Answer in Claude")), true);
  pass->setFlat(true);
  PlainLabel::setTextColor(pass, Theme::Colors::textTertiary());
  connect(pass, &QPushButton::clicked, this, [this] { answer(Decision::pass); });
  static_cast<QVBoxLayout*>(content_->layout())->addLayout(row);
  answerRow_ = row;
  pass_ = pass;
  overflowRow_ = new QHBoxLayout;
  overflowRow_->addStretch(1);
  static_cast<QVBoxLayout*>(content_->layout())->addLayout(overflowRow_);
  placePassButton();
}

void CockpitPendingOverlay::placePassButton() {
  if (!pass_ || !answerRow_ || !overflowRow_) return;
  const int room = width() - column_->contentsMargins().left() - column_->contentsMargins().right();
  int needed = 0;
  int count = 0;
  for (QPushButton* button : content_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    needed += button->sizeHint().width();
    ++count;
  }
  needed += answerRow_->spacing() * std::max(0, count - 1);
  const bool inAnswerRow = answerRow_->indexOf(pass_) >= 0;
  const bool fits = needed <= room;
  if (fits == inAnswerRow) return;
  (inAnswerRow ? answerRow_ : overflowRow_)->removeWidget(pass_);
  (fits ? answerRow_ : overflowRow_)->addWidget(pass_);
  content_->layout()->activate();
  updateGeometry();
}

void CockpitPendingOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placePassButton();
}

void CockpitPendingOverlay::addQuestionActions(bool disconnected) {
  const QList<DecisionQuestion>& questions = decision_->questions;
  if (questions.size() != 1 || questions.first().multiSelect) {
    QLabel* usePanel = plainLabel(content_, DisplayFonts::system(10), Theme::Colors::textSecondary(),
                                  localized(QStringLiteral("Cockpit Pending Use Panel")));
    usePanel->setObjectName(QStringLiteral("pendingUsePanel"));
    content_->layout()->addWidget(usePanel);
    return;
  }
  const DecisionQuestion& question = questions.first();
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  const int shown = std::min<int>(int(question.options.size()), compact_ ? kMaxCompactOptions : kMaxOptions);
  for (int i = 0; i < shown; ++i) {
    const QString label = question.options.at(i).label;
    QPushButton* option = addButton(row, boundedText(label, 40), !disconnected);
    connect(option, &QPushButton::clicked, this, [this, prompt = question.prompt, label] { answerOption(prompt, label); });
  }
  row->addStretch(1);
  static_cast<QVBoxLayout*>(content_->layout())->addLayout(row);
}

void CockpitPendingOverlay::answer(Decision decision) {
  if (!decision_ || !appState_) return;
  const PendingDecision request = *decision_;
  appState_->resolve(request, decision, AnswerSource::cockpit);
}

void CockpitPendingOverlay::answerOption(const QString& prompt, const QString& label) {
  if (!decision_ || !appState_) return;
  const PendingDecision request = *decision_;
  appState_->resolveQuestion(request, {{prompt, label}}, AnswerSource::cockpit);
}

void CockpitPendingOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF panel = QRectF(rect()).adjusted(8, 8, -8, -8);
  // A soft shadow two points below, then the panel outlined inside its border.
  QPainterPath shadow;
  shadow.addRoundedRect(panel.translated(0, 2), 8, 8);
  painter.fillPath(shadow, QColor(0, 0, 0, int(0.18 * 255 / 2)));
  QPainterPath shape;
  shape.addRoundedRect(panel, 8, 8);
  painter.fillPath(shape, Theme::Colors::surface());
  QColor outline = Theme::Colors::always();
  outline.setAlphaF(0.5);
  painter.setPen(QPen(outline, 1));
  painter.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
