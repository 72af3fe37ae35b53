#include "tendrel/view/preflight_audit_section.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "tendrel/preflight/preflight_audit_blocks.h"
#include "tendrel/tendrel_usage_format.h"
#include "tendrel/view/preflight_context_chart.h"
#include "tendrel/view/preflight_sheet_parts.h"

namespace {

namespace P = PreflightSheetParts;

// The review text is the model's: plain, and bounded so that a runaway answer cannot grow the sheet.
constexpr qsizetype kMaxReviewChars = 8000;

QProgressBar* busyLine(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedSize(80, 6);
  return bar;
}

QString auditedFileName(const QString& path) { return P::bounded(Paths::lastPathComponent(path), 120); }

}  // namespace

PreflightAuditSection::PreflightAuditSection(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("preflightAuditSection"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  column_->addWidget(P::text(this, localized(QStringLiteral("Preflight Audit Title")), 11, Theme::Colors::textPrimary(),
                             false, true));
}

void PreflightAuditSection::clear() {
  delete body_;
  boxes_.clear();
  blocks_.clear();
  warning_ = nullptr;
  analyze_ = nullptr;
  review_ = nullptr;
  reviewColumn_ = nullptr;
  body_ = new QWidget(this);
  bodyColumn_ = new QVBoxLayout(body_);
  bodyColumn_->setContentsMargins(0, 0, 0, 0);
  bodyColumn_->setSpacing(6);
  column_->addWidget(body_);
}

void PreflightAuditSection::setContent(bool loading, const std::optional<PreflightAuditSnapshot>& audit,
                                       const QHash<QString, bool>& enabled,
                                       const QList<TendrelMcpSpawn::AwaitingApproval>& awaiting) {
  clear();
  loading_ = loading;
  audit_ = audit;
  if (loading) {
    bodyColumn_->addWidget(busyLine(body_));
    return;
  }
  if (!audit) return;
  const bool mcp = PreflightAuditBlocks::showsMcpBlock(*audit);
  const bool instructions = PreflightAuditBlocks::showsInstructionsBlock(*audit);
  if (mcp) addMcpBlock(*audit, enabled, awaiting);
  if (instructions) {
    if (mcp) bodyColumn_->addWidget(P::divider(body_));
    addInstructionsBlock(*audit);
  }
  if (mcp || instructions) bodyColumn_->addWidget(P::divider(body_));
  addSkillsBlock(*audit);
  setEnabledServers(enabled);
  setReview(reviewState_);
}

void PreflightAuditSection::addFindings(const QList<PreflightFinding>& findings) {
  for (const PreflightFinding& finding : findings) {
    const bool warning = finding.severity == PreflightFinding::Severity::warning;
    bodyColumn_->addWidget(P::iconRow(body_, warning ? QStringLiteral("\u26A0") : QStringLiteral("\u24D8"),
                                      warning ? Theme::Colors::cancel() : Theme::Colors::textTertiary(),
                                      localized(PreflightAuditBlocks::findingKey(finding.kind)), finding.detail));
  }
}

void PreflightAuditSection::addMcpBlock(const PreflightAuditSnapshot& audit, const QHash<QString, bool>& enabled,
                                        const QList<TendrelMcpSpawn::AwaitingApproval>& awaiting) {
  blocks_ << QStringLiteral("mcp");
  bodyColumn_->addWidget(P::header(body_, QStringLiteral("Preflight Audit Section Mcp")));
  addFindings(PreflightAuditBlocks::findingsOf(audit, PreflightAuditBlocks::mcpFindingKinds()));
  if (audit.mcpServers.isEmpty()) return;
  QLabel* count = P::text(body_, localizedFormat(QStringLiteral("Preflight Mcp List"), {QString::number(audit.mcpServers.size())}),
                          10, Theme::Colors::textTertiary());
  count->setFont(DisplayFonts::system(10, QFont::Medium));
  bodyColumn_->addWidget(count);
  for (const McpServerAudit& server : audit.mcpServers) {
    if (boxes_.contains(server.name)) continue;
    const TendrelMcpSpawn::AwaitingApproval* pending = nullptr;
    for (const TendrelMcpSpawn::AwaitingApproval& entry : awaiting)
      if (entry.name == server.name) pending = &entry;
    addServer(server, enabled.value(server.name, false), pending);
  }
  warning_ = P::text(body_, localized(QStringLiteral("Preflight Mcp Unplugged Warning")), 10, Theme::Colors::cancel());
  warning_->setObjectName(QStringLiteral("preflightUnpluggedWarning"));
  bodyColumn_->addWidget(warning_);
  bodyColumn_->addWidget(P::small(body_, localized(QStringLiteral("Preflight Mcp Session Hint"))));
}

void PreflightAuditSection::addServer(const McpServerAudit& server, bool on,
                                      const TendrelMcpSpawn::AwaitingApproval* pending) {
  const bool connected = server.status == McpServerAudit::Status::connected;
  auto* box = new QCheckBox(QString::fromUtf8(connected ? "\u25CF " : "\u25CB ") + P::bounded(server.name, 120), body_);
  box->setObjectName(QStringLiteral("preflightServer"));
  box->setFont(DisplayFonts::system(10));
  box->setChecked(on);
  box->setAccessibleName(server.name);
  box->setAccessibleDescription(localized(connected ? QStringLiteral("Preflight Mcp Plugged In")
                                                    : QStringLiteral("Preflight Mcp Unplugged")));
  const QString name = server.name;
  connect(box, &QCheckBox::toggled, this, [this, name](bool checked) {
    if (onToggle) onToggle(name, checked);
  });
  boxes_.insert(server.name, box);
  bodyColumn_->addWidget(box);
  if (!pending) return;
  QLabel* where = P::small(body_, P::bounded(pending->file) + u'\n' + P::bounded(pending->commandLine));
  where->setObjectName(QStringLiteral("preflightPendingServer"));
  where->setFont(DisplayFonts::monospaced(9));
  where->setContentsMargins(20, 0, 0, 0);
  bodyColumn_->addWidget(where);
}

void PreflightAuditSection::addInstructionsBlock(const PreflightAuditSnapshot& audit) {
  blocks_ << QStringLiteral("instructions");
  bodyColumn_->addWidget(P::header(body_, QStringLiteral("Preflight Audit Section Instructions")));
  addFindings(PreflightAuditBlocks::findingsOf(audit, PreflightAuditBlocks::instructionFindingKinds()));
  if (QWidget* compare = PreflightContextChart::block(audit.contextAudit, body_)) bodyColumn_->addWidget(compare);
  if (audit.instructions.isEmpty()) {
    bodyColumn_->addWidget(P::small(body_, localized(QStringLiteral("Preflight No Instructions"))));
    return;
  }
  QStringList lines;
  for (const InstructionFileAudit& file : audit.instructions)
    lines << localizedFormat(file.lineCount == 1 ? QStringLiteral("Preflight Instruction File One")
                                                 : QStringLiteral("Preflight Instruction File"),
                             {auditedFileName(file.path), QString::number(file.lineCount),
                              TendrelUsageFormat::tokens(file.estimatedTokens)});
  bodyColumn_->addWidget(P::text(body_, lines.join(u'\n'), 10, Theme::Colors::textSecondary()));
  bodyColumn_->addWidget(P::small(body_, localized(QStringLiteral("Preflight Claude Hint"))));
}

void PreflightAuditSection::addSkillsBlock(const PreflightAuditSnapshot& audit) {
  blocks_ << QStringLiteral("skills");
  bodyColumn_->addWidget(P::header(body_, QStringLiteral("Preflight Audit Section Skills")));
  addFindings(PreflightAuditBlocks::findingsOf(audit, PreflightAuditBlocks::skillFindingKinds()));
  if (audit.skills.isEmpty()) {
    bodyColumn_->addWidget(P::small(body_, localized(QStringLiteral("Preflight Skills Empty"))));
    return;
  }
  auto* row = new QHBoxLayout();
  const QString countKey = audit.skills.size() == 1 ? QStringLiteral("Preflight Skills Count One")
                                                    : QStringLiteral("Preflight Skills Count");
  QLabel* count = P::text(body_, localizedFormat(countKey, {QString::number(audit.skills.size())}),
                          10, Theme::Colors::textTertiary(), false);
  count->setFont(DisplayFonts::system(10, QFont::Medium));
  row->addWidget(count);
  row->addStretch(1);
  analyze_ = new QPushButton(localized(QStringLiteral("Preflight Analyze Skills")), body_);
  analyze_->setObjectName(QStringLiteral("preflightAnalyzeSkills"));
  analyze_->setAutoDefault(false);
  analyze_->setFont(DisplayFonts::system(10));
  connect(analyze_, &QPushButton::clicked, this, [this] {
    if (onAnalyze) onAnalyze();
  });
  row->addWidget(analyze_);
  bodyColumn_->addLayout(row);
  QStringList lines;
  for (const SkillFileAudit& skill : audit.skills)
    lines << localizedFormat(skill.lineCount == 1 ? QStringLiteral("Preflight Skill Line One") : QStringLiteral("Preflight Skill Line"),
                             {auditedFileName(skill.path), QString::number(skill.lineCount)});
  bodyColumn_->addWidget(P::text(body_, lines.join(u'\n'), 10, Theme::Colors::textSecondary()));
  bodyColumn_->addWidget(P::text(body_, localized(QStringLiteral("Preflight Skills Cost Disclaimer")), 9,
                                 Theme::Colors::textTertiary()));
  review_ = new QWidget(body_);
  review_->setObjectName(QStringLiteral("preflightSkillsReview"));
  reviewColumn_ = new QVBoxLayout(review_);
  reviewColumn_->setContentsMargins(0, 0, 0, 0);
  bodyColumn_->addWidget(review_);
}

void PreflightAuditSection::setEnabledServers(const QHash<QString, bool>& enabled) {
  if (!warning_ || !audit_) return;
  warning_->setVisible(PreflightAuditBlocks::warnsUnplugged(*audit_, enabled));
}

void PreflightAuditSection::setReview(const PreflightSkillsAdvisor::State& state) {
  reviewState_ = state;
  using Kind = PreflightSkillsAdvisor::State::Kind;
  if (analyze_) analyze_->setEnabled(state.kind != Kind::running);
  if (!reviewColumn_) return;
  while (QLayoutItem* item = reviewColumn_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  switch (state.kind) {
    case Kind::idle: break;
    case Kind::running: reviewColumn_->addWidget(busyLine(review_)); break;
    case Kind::ready: {
      QLabel* text = P::text(review_, state.text.left(kMaxReviewChars), 10, Theme::Colors::textSecondary());
      text->setTextInteractionFlags(Qt::TextSelectableByMouse);
      reviewColumn_->addWidget(text);
      break;
    }
    case Kind::failed:
      reviewColumn_->addWidget(P::text(review_, P::bounded(state.text, 600), 10, Theme::Colors::cancel()));
      break;
  }
}
