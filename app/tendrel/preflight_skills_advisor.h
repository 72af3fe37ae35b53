// A model's written review of a folder's SKILL.md files for the preflight sheet, through the
// advisor request, with the last answer for the same skills kept for 300 s.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "tendrel/preflight_audit_snapshot.h"

class PreflightSkillsAdvisor : public QObject {
  Q_OBJECT
 public:
  struct State {
    enum class Kind { idle, running, ready, failed };
    Kind kind = Kind::idle;
    QString text;  // the answer when ready, the failure text when failed
    bool operator==(const State&) const = default;
  };
  static constexpr qint64 cacheSeconds = 300;
  static constexpr qsizetype bodyGraphemes = 12000;

  explicit PreflightSkillsAdvisor(QObject* parent = nullptr);

  // Starts a review unless one runs or, without `force`, a ready answer for the same dataset is
  // younger than 300 s. An empty list fails at once without a request.
  void analyze(const QList<SkillFileAudit>& skills, const QString& cwd, bool force);

  const State& state() const { return state_; }
  const std::optional<QString>& cwd() const { return cwd_; }
  const std::optional<QString>& cachedFor() const { return cachedFor_; }
  const std::optional<QDateTime>& cachedAt() const { return cachedAt_; }

  // One block per skill: its name, path, line count, helper folders and the first 12,000
  // characters of its text. A file under <cwd>/.claude/skills that resolves outside <cwd> goes
  // with an empty body, so that a folder's content cannot send another of the user's files.
  static QString dataset(const QList<SkillFileAudit>& skills, const QString& cwd);
  // The fixed review instructions, ending in the interface language.
  static QString instructions();

  void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

 Q_SIGNALS:
  void changed();

 private:
  void setState(State state);

  State state_;
  std::optional<QString> cwd_;
  std::optional<QString> cachedFor_;
  std::optional<QDateTime> cachedAt_;
  std::function<QDateTime()> now_;
};
