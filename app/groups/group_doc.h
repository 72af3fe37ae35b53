// The five shared documents of a work group's folder, and the templates a new folder gets.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

enum class GroupDoc { contract, decisions, questions, board, events };

namespace GroupDocs {

inline constexpr std::array<GroupDoc, 5> all{GroupDoc::contract, GroupDoc::decisions,
                                             GroupDoc::questions, GroupDoc::board, GroupDoc::events};

// "CONTRACT.md", "DECISIONS.md", "OPEN-QUESTIONS.md", "BOARD.md", "EVENTS.md".
QString fileName(GroupDoc doc);
// "contract", "decisions", "questions", "board", "events".
QString key(GroupDoc doc);
bool isAppendOnly(GroupDoc doc);
// The document whose key equals `key` lower-cased; file names are not keys.
std::optional<GroupDoc> from(const QString& key);

// What a new folder is seeded with.
QString seedText(GroupDoc doc);
// Earlier (Portuguese) templates, only recognised as untouched documents.
QStringList legacySeedText(GroupDoc doc);

}  // namespace GroupDocs
