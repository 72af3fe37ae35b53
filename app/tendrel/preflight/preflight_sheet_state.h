// What the preflight sheet holds while the user settles a supervised launch: pace, model, effort,
// the auto-compact budget, auto memory, the card to fork and which MCP servers to keep, and the
// configuration it hands back. Also the texts the sheet derives from that state (the model hint
// and a fork candidate's label). A plain value; main thread (it reads the interface texts).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "tendrel/ambrel_config.h"
#include "tendrel/preflight_audit_snapshot.h"
#include "tendrel/tendrel_fork_candidate.h"
#include "tendrel/tendrel_preflight_request.h"

struct PreflightSheetState {
  QString model;
  QString effort;
  bool burst = false;
  std::optional<QUuid> origem;
  bool disableMemory = true;
  qint64 autocompact = AmbrelConfig::fallbackBudget;
  bool autocompactTouched = false;
  std::optional<PreflightAuditSnapshot> audit;
  QHash<QString, bool> mcpEnabled;
  bool loadingAudit = true;

  static inline const QString kFallbackModel = QStringLiteral("claude-opus-5");
  static inline const QString kFallbackEffort = QStringLiteral("medium");
  // "claude-haiku-4-5", "claude-sonnet-5", "claude-opus-5", "claude-fable-5".
  static const QStringList& models();
  // "low", "medium", "high", "xhigh", "max".
  static const QStringList& efforts();

  // From the proposed configuration: its model and effort when listed (else the fallbacks), its
  // pace, its budget clamped for the model (else the model's largest), auto memory always off.
  static PreflightSheetState initial(const TendrelPreflightRequest& request);

  // The model changes and the budget follows it: clamped when the user picked one, else the new
  // model's largest.
  void setModel(const QString& next);
  void pickAutocompact(qint64 tokens);
  // Keeps the audit; every listed server starts unticked unless the map was already filled.
  void takeAudit(const PreflightAuditSnapshot& snapshot);

  // The listed servers not ticked, in the audit's order; none before the audit.
  QStringList disabledServers() const;
  AmbrelConfig config() const;

  // The interface-text key of the hint under the model picker.
  static QString modelHintKey(const QString& model);
  // "Preflight Candidate" (name, whole minutes until cold, prefix tokens), then what the fork
  // saves or costs against a fresh start when that is known.
  static QString rotulo(const TendrelForkCandidate& candidate, const QDateTime& now);
  // Whole minutes from `now` until `coldAt`, truncated toward zero and never below 0.
  static qint64 minutesUntil(const QDateTime& coldAt, const QDateTime& now);
};
