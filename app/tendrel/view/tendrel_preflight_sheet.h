// The sheet between asking for a supervised card and the card: the user settles pace, model,
// effort, the auto-compact budget, auto memory, which MCP servers to keep and whether to fork a
// warm card, while the project audit loads and the launch hazards for the picked model show.
// Exactly one of onOpen, onOpenForking or onCancel is told per footer press (Escape and closing
// the window count as Cancel); a second press does nothing. The audit and the skills review
// answer into this sheet only while it lives: a late answer after it is gone does nothing.
// Hazards are computed when the sheet opens, when the model changes and on `recomputeHazards`,
// never while painting. Window-modal, opened with open(). Main thread.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QUuid>
#include <functional>
#include <optional>

#include "tendrel/preflight/preflight_sheet_state.h"
#include "tendrel/tendrel_context_audit.h"
#include "tendrel/tendrel_hazard.h"
#include "tendrel/tendrel_mcp_spawn.h"

class PreflightAuditSection;
class PreflightHazardsSection;
class PreflightSkillsAdvisor;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TendrelPreflightSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 480;
  static constexpr int kMaxHeight = 620;
  static constexpr int kMaxScrollHeight = 300;
  static constexpr int kMinScrollHeight = 180;

  using AuditDone = std::function<void(const PreflightAuditSnapshot&)>;
  using AuditLoader = std::function<void(const QString& cwd, const std::optional<QString>& claudePath,
                                         const std::optional<TendrelContextAudit>& contextAudit, QObject* context,
                                         AuditDone done)>;

  struct Inputs {
    TendrelPreflightRequest request;
    std::function<QList<TendrelHazard>(const std::optional<QString>& model)> hazards;
    QList<TendrelForkCandidate> candidates;
    std::optional<QString> claudePath;
    std::optional<TendrelContextAudit> contextAudit;
    std::function<void(const AmbrelConfig&)> onOpen;
    std::function<void(const AmbrelConfig&, const QUuid&)> onOpenForking;
    std::function<void()> onCancel;
    // Empty: TendrelPreflightAudit::load, PreflightApprovals::awaiting and the system clock.
    AuditLoader loadAudit;
    std::function<QList<TendrelMcpSpawn::AwaitingApproval>(const QString& cwd)> awaitingApproval;
    std::function<QDateTime()> now;
  };

  explicit TendrelPreflightSheet(Inputs inputs, QWidget* parent = nullptr);
  ~TendrelPreflightSheet() override;

  const PreflightSheetState& state() const { return state_; }
  const TendrelPreflightRequest& request() const { return inputs_.request; }
  // Asks the hazards function again for the picked model (the vault store changed).
  void recomputeHazards();
  // Open: the configuration of the state, the ticked pending servers approved first.
  void abrir();
  void reject() override;

  QComboBox* modelPicker() const { return model_; }
  QComboBox* effortPicker() const { return effort_; }
  QComboBox* autocompactPicker() const { return autocompact_; }
  QCheckBox* memoryToggle() const { return memory_; }
  QButtonGroup* pacePicker() const { return pace_; }
  QButtonGroup* originPicker() const { return origin_; }
  QLabel* modelHint() const { return hint_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* cancelButton() const { return cancel_; }
  PreflightAuditSection* auditSection() const { return audit_; }
  PreflightHazardsSection* hazardsSection() const { return hazards_; }
  PreflightSkillsAdvisor& skillsAdvisor() const { return *advisor_; }
  const QList<TendrelMcpSpawn::AwaitingApproval>& awaiting() const { return awaiting_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  QWidget* buildPace();
  QWidget* buildModel();
  QWidget* buildPickers();
  QWidget* buildOrigin();
  QWidget* buildFooter();
  void fillAutocompact();
  void modelChanged(const QString& model);
  void loadAudit();
  void auditArrived(const PreflightAuditSnapshot& snapshot);
  void logAudit();
  bool report();
  QDateTime now() const;

  Inputs inputs_;
  PreflightSheetState state_;
  QList<TendrelMcpSpawn::AwaitingApproval> awaiting_;
  PreflightSkillsAdvisor* advisor_ = nullptr;
  QButtonGroup* pace_ = nullptr;
  QLabel* paceHelp_ = nullptr;
  QComboBox* model_ = nullptr;
  QLabel* hint_ = nullptr;
  QComboBox* effort_ = nullptr;
  QComboBox* autocompact_ = nullptr;
  QCheckBox* memory_ = nullptr;
  QButtonGroup* origin_ = nullptr;
  PreflightAuditSection* audit_ = nullptr;
  PreflightHazardsSection* hazards_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool loadStarted_ = false;
  bool reported_ = false;
  bool shownLogged_ = false;
  QPoint shownLoggedAt_;
  bool auditLogged_ = false;
  QPoint auditLoggedAt_;
};
