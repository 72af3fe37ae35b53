// The preflight sheet's audit section: its title, a progress line while the audit loads, then the
// MCP block (findings, one checkbox per server, the warning for a ticked server that is not
// connected, and for a folder server awaiting approval its file and command line), the
// instructions block (findings, the context comparison, the instruction files) and the skills
// block (findings, the skill files, the review button and the review). The section holds no
// choice of its own: ticks go to `onToggle`, the review button to `onAnalyze`. Main thread.
#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "tendrel/preflight_audit_snapshot.h"
#include "tendrel/preflight_skills_advisor.h"
#include "tendrel/tendrel_mcp_spawn.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class PreflightAuditSection : public QWidget {
  Q_OBJECT
 public:
  explicit PreflightAuditSection(QWidget* parent = nullptr);

  void setContent(bool loading, const std::optional<PreflightAuditSnapshot>& audit, const QHash<QString, bool>& enabled,
                  const QList<TendrelMcpSpawn::AwaitingApproval>& awaiting);
  // After a tick: only the unplugged warning follows.
  void setEnabledServers(const QHash<QString, bool>& enabled);
  void setReview(const PreflightSkillsAdvisor::State& state);

  std::function<void(const QString& name, bool on)> onToggle;
  std::function<void()> onAnalyze;

  // Tests: the blocks shown ("mcp", "instructions", "skills"), in order; a server's checkbox.
  QStringList shownBlocks() const { return blocks_; }
  QCheckBox* checkbox(const QString& name) const { return boxes_.value(name); }
  QLabel* unpluggedWarning() const { return warning_; }
  QPushButton* analyzeButton() const { return analyze_; }
  QWidget* review() const { return review_; }
  bool loading() const { return loading_; }

 private:
  void clear();
  void addMcpBlock(const PreflightAuditSnapshot& audit, const QHash<QString, bool>& enabled,
                   const QList<TendrelMcpSpawn::AwaitingApproval>& awaiting);
  void addServer(const McpServerAudit& server, bool on, const TendrelMcpSpawn::AwaitingApproval* pending);
  void addInstructionsBlock(const PreflightAuditSnapshot& audit);
  void addSkillsBlock(const PreflightAuditSnapshot& audit);
  void addFindings(const QList<PreflightFinding>& findings);

  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* bodyColumn_ = nullptr;
  std::optional<PreflightAuditSnapshot> audit_;
  QHash<QString, QCheckBox*> boxes_;
  QStringList blocks_;
  QLabel* warning_ = nullptr;
  QPushButton* analyze_ = nullptr;
  QWidget* review_ = nullptr;
  QVBoxLayout* reviewColumn_ = nullptr;
  PreflightSkillsAdvisor::State reviewState_;
  bool loading_ = true;
};
