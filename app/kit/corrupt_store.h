// The one rule for a store file that cannot be decoded: it is set aside as
// <name>.<yyyyMMdd'T'HHmmss>.corrupt.json next to it (never overwriting an earlier one), and the
// user is told once per file per run through the notifier shell/app_hooks.cpp installs (a toast).
#pragma once

#include <QString>
#include <functional>

namespace CorruptStore {

// The path the file would be set aside under at this moment (a suffix "-2", "-3"... avoids
// overwriting an earlier copy of the same second).
QString asidePath(const QString& path);
// Moves the file aside; returns the new path, or empty on failure.
QString moveAside(const QString& path);
// Copies the file aside byte for byte, leaving it in place; returns the copy's path or empty.
QString copyAside(const QString& path);

// Called once per store path per run with (store path, aside path). Main-thread callers only.
void setNotifier(std::function<void(const QString& store, const QString& aside)> notifier);
// Tells the user about `store` unless already told in this run.
void notifyOnce(const QString& store, const QString& aside);
// Marks `store` as told in this run: true the first time, for a store that tells the user in its
// own words instead of through the notifier.
bool markTold(const QString& store);

}  // namespace CorruptStore
