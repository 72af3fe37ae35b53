#include "tendrel/view/tendrel_preflight_sheet.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "tendrel/preflight/preflight_approvals.h"
#include "tendrel/preflight_audit_load.h"
#include "tendrel/preflight_skills_advisor.h"
#include "tendrel/tendrel_preflight_audit.h"
#include "tendrel/tendrel_usage_format.h"
#include "tendrel/view/preflight_audit_section.h"
#include "tendrel/view/preflight_hazards_section.h"
#include "tendrel/view/preflight_sheet_parts.h"
#include "transcripts/usage_pricing.h"

namespace {

namespace P = PreflightSheetParts;

QWidget* captioned(QWidget* parent, const QString& captionKey, QWidget* picker) {
  auto* host = new QWidget(parent);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(P::text(host, localized(captionKey), 11, Theme::Colors::textSecondary(), false));
  picker->setParent(host);
  column->addWidget(picker);
  return host;
}

}  // namespace

TendrelPreflightSheet::TendrelPreflightSheet(Inputs inputs, QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs)), state_(PreflightSheetState::initial(inputs_.request)) {
  setObjectName(QStringLiteral("tendrelPreflightSheet"));
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localizedFormat(QStringLiteral("Preflight Title"), {Paths::lastPathComponent(inputs_.request.cwd)}));
  advisor_ = new PreflightSkillsAdvisor(this);
  connect(advisor_, &PreflightSkillsAdvisor::changed, this, [this] { audit_->setReview(advisor_->state()); });
  build();
  recomputeHazards();
}

TendrelPreflightSheet::~TendrelPreflightSheet() = default;

QDateTime TendrelPreflightSheet::now() const { return inputs_.now ? inputs_.now() : QDateTime::currentDateTime(); }

void TendrelPreflightSheet::build() {
  setFixedWidth(kWidth);
  setMaximumHeight(kMaxHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Theme::Colors::surface());
  setPalette(palette);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  column->addWidget(P::text(this, windowTitle(), 14, Theme::Colors::textPrimary(), true, true));
  column->addWidget(P::text(this, localized(QStringLiteral("Preflight Lede")), 11, Theme::Colors::textSecondary()));
  column->addWidget(buildPace());
  column->addWidget(buildModel());
  column->addWidget(buildPickers());
  memory_ = new QCheckBox(localized(QStringLiteral("Preflight Disable Memory")), this);
  memory_->setChecked(state_.disableMemory);
  connect(memory_, &QCheckBox::toggled, this, [this](bool on) { state_.disableMemory = on; });
  column->addWidget(memory_);
  column->addWidget(P::small(this, localized(QStringLiteral("Preflight Disable Memory Help"))));
  if (!inputs_.candidates.isEmpty()) {
    column->addWidget(P::divider(this));
    column->addWidget(buildOrigin());
  }
  column->addWidget(P::divider(this));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("preflightScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setMaximumHeight(kMaxScrollHeight);
  // The audit gets room of its own: the sheet grows towards its 620-point limit instead.
  scroll->setMinimumHeight(kMinScrollHeight);
  auto* content = new QWidget(scroll);
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 4, 0);
  stack->setSpacing(12);
  audit_ = new PreflightAuditSection(content);
  audit_->onToggle = [this](const QString& name, bool on) {
    state_.mcpEnabled.insert(name, on);
    audit_->setEnabledServers(state_.mcpEnabled);
    DebugLog::event(QStringLiteral("preflight_server_ticked"),
                    {{QStringLiteral("name"), P::bounded(name, 40)}, {QStringLiteral("on"), on ? "true" : "false"}});
  };
  audit_->onAnalyze = [this] {
    if (state_.audit) advisor_->analyze(state_.audit->skills, inputs_.request.cwd, false);
  };
  audit_->setContent(true, std::nullopt, {}, {});
  stack->addWidget(audit_);
  hazards_ = new PreflightHazardsSection(content);
  stack->addWidget(hazards_);
  stack->addStretch(1);
  scroll->setWidget(content);
  column->addWidget(scroll, 1);
  column->addWidget(buildFooter());
}

QWidget* TendrelPreflightSheet::buildPace() {
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout();
  row->addWidget(P::text(host, localized(QStringLiteral("Preflight Pace")), 11, Theme::Colors::textPrimary(), false));
  pace_ = new QButtonGroup(host);
  const QStringList keys{QStringLiteral("Preflight Pace Normal"), QStringLiteral("Preflight Pace Burst")};
  for (int i = 0; i < keys.size(); ++i) {
    auto* radio = new QRadioButton(localized(keys[i]), host);
    radio->setChecked((i == 1) == state_.burst);
    pace_->addButton(radio, i);
    row->addWidget(radio);
  }
  row->addStretch(1);
  column->addLayout(row);
  paceHelp_ = P::small(host, QString());
  column->addWidget(paceHelp_);
  const auto showHelp = [this] {
    paceHelp_->setText(localized(state_.burst ? QStringLiteral("Preflight Pace Burst Help")
                                              : QStringLiteral("Preflight Pace Normal Help")));
  };
  connect(pace_, &QButtonGroup::idClicked, this, [this, showHelp](int id) {
    state_.burst = id == 1;
    showHelp();
  });
  showHelp();
  return host;
}

QWidget* TendrelPreflightSheet::buildModel() {
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout();
  row->addWidget(P::text(host, localized(QStringLiteral("Preflight Model")), 11, Theme::Colors::textPrimary(), false));
  model_ = new QComboBox(host);
  model_->setObjectName(QStringLiteral("preflightModel"));
  for (const QString& id : PreflightSheetState::models()) model_->addItem(UsagePricing::shortName(id), id);
  model_->setCurrentIndex(int(PreflightSheetState::models().indexOf(state_.model)));
  connect(model_, &QComboBox::currentIndexChanged, this, [this](int) { modelChanged(model_->currentData().toString()); });
  row->addWidget(model_, 1);
  column->addLayout(row);
  hint_ = P::small(host, localized(PreflightSheetState::modelHintKey(state_.model)));
  column->addWidget(hint_);
  return host;
}

QWidget* TendrelPreflightSheet::buildPickers() {
  auto* host = new QWidget(this);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  effort_ = new QComboBox;
  effort_->setObjectName(QStringLiteral("preflightEffort"));
  for (const QString& effort : PreflightSheetState::efforts()) effort_->addItem(effort, effort);
  effort_->setCurrentIndex(int(PreflightSheetState::efforts().indexOf(state_.effort)));
  connect(effort_, &QComboBox::currentIndexChanged, this, [this](int) { state_.effort = effort_->currentData().toString(); });
  autocompact_ = new QComboBox;
  autocompact_->setObjectName(QStringLiteral("preflightAutocompact"));
  fillAutocompact();
  connect(autocompact_, &QComboBox::activated, this,
          [this](int index) { state_.pickAutocompact(autocompact_->itemData(index).toLongLong()); });
  row->addWidget(captioned(host, QStringLiteral("Preflight Effort"), effort_), 1, Qt::AlignTop);
  row->addWidget(captioned(host, QStringLiteral("Preflight Autocompact"), autocompact_), 1, Qt::AlignTop);
  return host;
}

QWidget* TendrelPreflightSheet::buildOrigin() {
  auto* host = new QWidget(this);
  host->setObjectName(QStringLiteral("preflightOrigin"));
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(P::text(host, localized(QStringLiteral("Preflight Origin")), 11, Theme::Colors::textPrimary(), false));
  origin_ = new QButtonGroup(host);
  auto* scratch = new QRadioButton(localized(QStringLiteral("Preflight From Scratch")), host);
  scratch->setChecked(true);
  origin_->addButton(scratch, 0);
  column->addWidget(scratch);
  const QDateTime at = now();
  for (int i = 0; i < inputs_.candidates.size(); ++i) {
    auto* radio = new QRadioButton(P::bounded(PreflightSheetState::rotulo(inputs_.candidates[i], at)), host);
    origin_->addButton(radio, i + 1);
    column->addWidget(radio);
  }
  connect(origin_, &QButtonGroup::idClicked, this, [this](int id) {
    state_.origem = id > 0 ? std::optional<QUuid>(inputs_.candidates[id - 1].cardId) : std::nullopt;
  });
  return host;
}

QWidget* TendrelPreflightSheet::buildFooter() {
  auto* host = new QWidget(this);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  cancel_ = new QPushButton(localized(QStringLiteral("Session Drop Cancel")), host);
  cancel_->setObjectName(QStringLiteral("preflightCancel"));
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &TendrelPreflightSheet::reject);
  row->addWidget(cancel_);
  open_ = new QPushButton(localized(QStringLiteral("Preflight Open")), host);
  open_->setObjectName(QStringLiteral("preflightOpen"));
  open_->setDefault(true);
  connect(open_, &QPushButton::clicked, this, &TendrelPreflightSheet::abrir);
  row->addWidget(open_);
  return host;
}

void TendrelPreflightSheet::fillAutocompact() {
  const QSignalBlocker quiet(autocompact_);
  autocompact_->clear();
  const QList<qint64> options = TendrelPreflightAudit::autocompactOptions(state_.model);
  for (qint64 option : options) autocompact_->addItem(TendrelUsageFormat::tokens(option), option);
  autocompact_->setCurrentIndex(int(options.indexOf(state_.autocompact)));
}

void TendrelPreflightSheet::modelChanged(const QString& model) {
  state_.setModel(model);
  DebugLog::event(QStringLiteral("preflight_model_picked"), {{QStringLiteral("model"), state_.model}});
  fillAutocompact();
  hint_->setText(localized(PreflightSheetState::modelHintKey(state_.model)));
  recomputeHazards();
}

void TendrelPreflightSheet::recomputeHazards() {
  hazards_->setHazards(inputs_.hazards ? inputs_.hazards(state_.model) : QList<TendrelHazard>{});
}

void TendrelPreflightSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  loadAudit();
}

// Where the controls are, for a desktop test driving the sheet: told after the first paint, when
// the window manager has placed the window, and again for the audit once it shows.
void TendrelPreflightSheet::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!shownLogged_ || pos() != shownLoggedAt_) {
    shownLogged_ = true;
    shownLoggedAt_ = pos();
    QTimer::singleShot(0, this, [this] {
      DebugLog::event(QStringLiteral("preflight_sheet_shown"),
                      {{QStringLiteral("title"), windowTitle()},
                       {QStringLiteral("model"), P::centre(model_)},
                       {QStringLiteral("open"), P::centre(open_)},
                       {QStringLiteral("cancel"), P::centre(cancel_)}});
    });
  }
  if (state_.audit && (!auditLogged_ || pos() != auditLoggedAt_)) {
    auditLoggedAt_ = pos();
    auditLogged_ = true;
    QTimer::singleShot(0, this, [this] { logAudit(); });
  }
}

// Once per sheet; the sheet is the answer's context, so an answer after the sheet is gone is dropped.
void TendrelPreflightSheet::loadAudit() {
  if (loadStarted_) return;
  loadStarted_ = true;
  state_.loadingAudit = true;
  AuditLoader load = inputs_.loadAudit ? inputs_.loadAudit : AuditLoader(&TendrelPreflightAudit::load);
  QPointer<TendrelPreflightSheet> self(this);
  load(inputs_.request.cwd, inputs_.claudePath, inputs_.contextAudit, this,
       [self](const PreflightAuditSnapshot& snapshot) {
         if (self) self->auditArrived(snapshot);
       });
}

void TendrelPreflightSheet::auditArrived(const PreflightAuditSnapshot& snapshot) {
  state_.takeAudit(snapshot);
  awaiting_ = inputs_.awaitingApproval ? inputs_.awaitingApproval(inputs_.request.cwd)
                                       : PreflightApprovals::awaiting(inputs_.request.cwd);
  audit_->setContent(false, state_.audit, state_.mcpEnabled, awaiting_);
  update();
}

// The audit as shown: its findings and each server's checkbox, for a desktop test.
void TendrelPreflightSheet::logAudit() {
  if (!state_.audit) return;
  // The audit's rows were just made: their layouts settle first, so that the places are final.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  DebugLog::Fields fields;
  QStringList findings;
  for (const PreflightFinding& finding : state_.audit->findings)
    findings << PreflightFinding::rawValue(finding.kind) + u'=' + P::bounded(finding.detail, 80);
  fields.append({QStringLiteral("findings"), findings.join(u';')});
  for (const McpServerAudit& server : state_.audit->mcpServers.mid(0, 20))
    if (QCheckBox* box = audit_->checkbox(server.name)) {
      // The indicator, which takes the click wherever the row's label ends.
      const QPoint indicator = box->mapToGlobal(QPoint(8, box->height() / 2));
      fields.append({QStringLiteral("server.") + P::bounded(server.name, 40),
                     QStringLiteral("%1,%2,%3").arg(indicator.x()).arg(indicator.y()).arg(box->isChecked() ? "on" : "off")});
    }
  DebugLog::event(QStringLiteral("preflight_audit_shown"), fields);
}

bool TendrelPreflightSheet::report() {
  if (reported_) return false;
  reported_ = true;
  return true;
}

void TendrelPreflightSheet::abrir() {
  if (!report()) return;
  PreflightApprovals::approveTicked(inputs_.request.cwd, awaiting_, state_.mcpEnabled);
  const AmbrelConfig config = state_.config();
  QPointer<TendrelPreflightSheet> self(this);
  if (state_.origem) {
    if (inputs_.onOpenForking) inputs_.onOpenForking(config, *state_.origem);
  } else if (inputs_.onOpen) {
    inputs_.onOpen(config);
  }
  if (self) self->done(QDialog::Accepted);
}

void TendrelPreflightSheet::reject() {
  if (!report()) return;
  QPointer<TendrelPreflightSheet> self(this);
  if (inputs_.onCancel) inputs_.onCancel();
  if (self) self->done(QDialog::Rejected);
}
