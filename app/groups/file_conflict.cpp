#include "groups/file_conflict.h"

QString FileConflict::rawValue(Evidence evidence) {
  return evidence == Evidence::transcript ? QStringLiteral("transcript") : QStringLiteral("soleOwner");
}

std::optional<FileConflict::Evidence> FileConflict::evidenceFromRaw(const QString& raw) {
  if (raw == u"transcript") return Evidence::transcript;
  if (raw == u"soleOwner") return Evidence::soleOwner;
  return std::nullopt;
}
