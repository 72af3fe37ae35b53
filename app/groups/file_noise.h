// Build output, dependency folders, lock files, editor swap files and similar paths that are
// never counted as someone's work. Pure; safe from any thread.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace FileNoise {

const QSet<QString>& directories();  // a path component equal to one of these is noise
const QSet<QString>& names();        // exact file names
const QStringList& suffixes();       // endings of the file name, tried in order
const QStringList& tempPrefixes();   // beginnings of the file name
const QStringList& tempFragments();  // substrings of the file name

bool isNoise(const QString& path);

}  // namespace FileNoise
