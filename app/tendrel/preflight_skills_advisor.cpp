#include "tendrel/preflight_skills_advisor.h"

#include <QFileInfo>
#include <QPointer>

#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "tendrel/preflight_audit_scan.h"
#include "tendrel/tendrel_gateway_access.h"

namespace {

// The text sent for one skill file: none for a file of the folder's own skills that leads out of it.
QString skillBody(const QString& path, const QString& cwd) {
  const QString ownSkills = QFileInfo(cwd + QStringLiteral("/.claude/skills")).absoluteFilePath();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (absolute.startsWith(ownSkills + QLatin1Char('/')) && !Paths::relativeInside(Paths::canonical(path), Paths::canonical(cwd)))
    return {};
  const QString text = TendrelPreflightAudit::readTextPrefix(path).value_or(QString());
  const auto boundaries = Graphemes::boundaries(text);
  if (qsizetype(boundaries.size()) <= PreflightSkillsAdvisor::bodyGraphemes) return text;
  return text.left(boundaries[size_t(PreflightSkillsAdvisor::bodyGraphemes)]);
}

}  // namespace

PreflightSkillsAdvisor::PreflightSkillsAdvisor(QObject* parent)
    : QObject(parent), now_([] { return QDateTime::currentDateTimeUtc(); }) {}

QString PreflightSkillsAdvisor::dataset(const QList<SkillFileAudit>& skills, const QString& cwd) {
  QStringList blocks;
  const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
  for (const SkillFileAudit& skill : skills) {
    blocks.append(QStringList{QStringLiteral("## ") + QFileInfo(skill.path).fileName(),
                              QStringLiteral("path: ") + skill.path,
                              QStringLiteral("lines: ") + QString::number(skill.lineCount),
                              QStringLiteral("has_references_dir: ") + flag(skill.hasReferencesDir),
                              QStringLiteral("has_scripts_dir: ") + flag(skill.hasScriptsDir),
                              QStringLiteral("body:"), QStringLiteral("```"), skillBody(skill.path, cwd),
                              QStringLiteral("```")}
                      .join(QLatin1Char('\n')));
  }
  return blocks.join(QStringLiteral("\n\n"));
}

QString PreflightSkillsAdvisor::instructions() {
  const bool english = LocalizationManager::shared().currentLanguage() == UILanguage::english;
  return QStringList{
      QStringLiteral("You review Claude Code SKILL.md files for token efficiency and structure."),
      QString(),
      QStringLiteral("For each skill, say briefly:"),
      QStringLiteral("- Whether the body is too large to load on every invocation"),
      QStringLiteral("- Whether long content should move to references/ or scripts/"),
      QStringLiteral("- Whether inline scripts or duplicated project instructions waste tokens"),
      QStringLiteral("- A score from 1 (poor) to 5 (excellent) for structure"),
      QString(),
      QStringLiteral("Be concrete. Quote line counts or sections when helpful. At most one short paragraph per skill,"),
      QStringLiteral("then a single overall recommendation."),
      QString(),
      QStringLiteral("**Write your entire answer in ") +
          (english ? QStringLiteral("English") : QStringLiteral("Brazilian Portuguese")) + QStringLiteral(".**")}
      .join(QLatin1Char('\n'));
}

void PreflightSkillsAdvisor::setState(State state) {
  if (state == state_) return;
  state_ = std::move(state);
  Q_EMIT changed();
}

void PreflightSkillsAdvisor::analyze(const QList<SkillFileAudit>& skills, const QString& cwd, bool force) {
  if (state_.kind == State::Kind::running) return;
  if (skills.isEmpty()) {
    setState({State::Kind::failed, localized(QStringLiteral("Preflight Skills Empty"))});
    return;
  }
  const QString data = dataset(skills, cwd);
  if (!force && cachedFor_ == data && cachedAt_ && cachedAt_->secsTo(now_()) < cacheSeconds &&
      state_.kind == State::Kind::ready)
    return;
  cwd_ = cwd;
  setState({State::Kind::running, {}});
  QPointer<PreflightSkillsAdvisor> self(this);
  TendrelGatewayAccess::advise(data, instructions(), QStringLiteral("preflight-skills"), this,
                               [self, data](const TendrelGatewayAccess::Advice& advice) {
                                 if (!self) return;
                                 if (advice.ok) {
                                   self->cachedFor_ = data;
                                   self->cachedAt_ = self->now_();
                                   self->setState({State::Kind::ready, advice.text});
                                 } else {
                                   self->cachedFor_.reset();
                                   self->cachedAt_.reset();
                                   self->setState({State::Kind::failed, advice.text});
                                 }
                               });
}
