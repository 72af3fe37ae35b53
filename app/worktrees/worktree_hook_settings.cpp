#include "worktrees/worktree_hook_settings.h"

#include <QCryptographicHash>
#include <QSettings>

#include "kit/bounded_file.h"
#include "kit/paths.h"
#include "kit/settings_values.h"
#include "worktrees/worktree_hook_files.h"

namespace WorktreeHookSettings {
namespace {

const QString kGlobalSetup = QStringLiteral("worktreeHook.setup");
const QString kGlobalArchive = QStringLiteral("worktreeHook.archive");
const QString kGlobalWait = QStringLiteral("worktreeHook.waitForSetup");

std::optional<QString> settingsText(const QSettings& settings, const QString& key) {
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key).toString();
}

// A flag counts only when it reads as exactly "true" or "false".
std::optional<bool> flagValue(const QSettings& settings, const QString& key) {
  if (!settings.contains(key)) return std::nullopt;
  const QVariant value = settings.value(key);
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  const QString text = value.toString();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return std::nullopt;
}

QString scriptOf(const WorktreeHookBundle& bundle, WorktreeHookKind kind) {
  return kind == WorktreeHookKind::setup ? bundle.setupScript : bundle.archiveScript;
}

QString approvalKey(WorktreeHookKind kind, const QString& mainRoot) {
  return repositoryKey(mainRoot, kind == WorktreeHookKind::setup ? QStringLiteral("approvedSetup")
                                                                 : QStringLiteral("approvedArchive"));
}

}  // namespace

QString repositoryKey(const QString& mainRoot, const QString& suffix) {
  return QStringLiteral("worktreeHook.repo.") + SettingsValues::encodeKeyPart(Paths::canonical(mainRoot)) +
         QLatin1Char('.') + suffix;
}

WorktreeHookBundle localBundle(const std::optional<QString>& mainRoot) {
  const QSettings settings;
  WorktreeHookBundle bundle{settingsText(settings, kGlobalSetup).value_or(QString()),
                            settingsText(settings, kGlobalArchive).value_or(QString()),
                            flagValue(settings, kGlobalWait).value_or(false)};
  if (!mainRoot) return bundle;
  if (auto own = settingsText(settings, repositoryKey(*mainRoot, QStringLiteral("setup")))) bundle.setupScript = *own;
  if (auto own = settingsText(settings, repositoryKey(*mainRoot, QStringLiteral("archive")))) bundle.archiveScript = *own;
  if (auto own = flagValue(settings, repositoryKey(*mainRoot, QStringLiteral("wait")))) bundle.waitForSetup = *own;
  return bundle;
}

WorktreeHookBundle editableBundle(const std::optional<QString>& mainRoot) { return localBundle(mainRoot); }

WorktreeHookBundle sharedBundle(const std::optional<QString>& mainRoot) {
  if (!mainRoot || mainRoot->isEmpty()) return {};
  const std::optional<QByteArray> bytes = BoundedFile::read(*mainRoot + u'/' + sharedFileName(), kSharedFileLimit);
  if (!bytes) return {};
  return sharedBundleFromBytes(*bytes);
}

void save(const WorktreeHookBundle& bundle, WorktreeHookSaveScope scope, const std::optional<QString>& mainRoot) {
  QSettings settings;
  if (scope == WorktreeHookSaveScope::global) {
    settings.setValue(kGlobalSetup, bundle.setupScript);
    settings.setValue(kGlobalArchive, bundle.archiveScript);
    settings.setValue(kGlobalWait, bundle.waitForSetup);
    return;
  }
  if (!mainRoot) return;
  settings.setValue(repositoryKey(*mainRoot, QStringLiteral("setup")), bundle.setupScript);
  settings.setValue(repositoryKey(*mainRoot, QStringLiteral("archive")), bundle.archiveScript);
  settings.setValue(repositoryKey(*mainRoot, QStringLiteral("wait")), bundle.waitForSetup);
}

QString digest(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The approval's digest: the shared script, the bytes of ambrel.yaml as they stand (white space
// around the script included, which a shell can give meaning and the parsed script drops) and
// the files the script runs.
QString sharedDigestOf(const QString& shared, const QString& mainRoot, const QStringList& coveredFiles) {
  return WorktreeHookFiles::digest(shared, mainRoot, QStringList{sharedFileName()} + coveredFiles);
}

WorktreeHookPlan plan(WorktreeHookKind kind, const QString& mainRoot) {
  WorktreeHookPlan result;
  result.kind = kind;
  result.mainRoot = mainRoot.isEmpty() ? QString() : Paths::canonical(mainRoot);
  const std::optional<QString> root = mainRoot.isEmpty() ? std::nullopt : std::optional<QString>(mainRoot);
  result.local = scriptOf(localBundle(root), kind);
  result.shared = scriptOf(sharedBundle(root), kind).trimmed();
  if (!result.shared.isEmpty()) {
    result.coveredFiles = WorktreeHookFiles::covered(result.shared, result.mainRoot);
    result.sharedDigest = sharedDigestOf(result.shared, result.mainRoot, result.coveredFiles);
    const QSettings settings;
    result.sharedApproved = settings.value(approvalKey(kind, result.mainRoot)).toString() == result.sharedDigest;
  }
  result.runnable = merged(result.local, result.sharedApproved ? result.shared : QString());
  return result;
}

WorktreeHookPlan approve(const WorktreeHookPlan& plan) {
  if (plan.shared.isEmpty() || plan.mainRoot.isEmpty()) return plan;
  WorktreeHookPlan approved = plan;
  approved.sharedDigest = sharedDigestOf(plan.shared, plan.mainRoot, plan.coveredFiles);
  QSettings().setValue(approvalKey(plan.kind, plan.mainRoot), approved.sharedDigest);
  approved.sharedApproved = true;
  approved.runnable = merged(plan.local, plan.shared);
  return approved;
}

}  // namespace WorktreeHookSettings
