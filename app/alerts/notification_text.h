// Texts of a desktop notification: the one-line preview of a long text, counted in user-perceived
// characters, and the escaping of a body for servers that read markup in it.
#pragma once

#include <QString>
#include <optional>

namespace NotificationText {

// Every line break (CR LF counting as one) and tab splits the text; the pieces are trimmed of
// horizontal white space and joined by single spaces. Nothing when no text is left; the text
// when it has at most `cap` characters; otherwise cut at the last space of the first `cap`
// characters when that space lies past three quarters of `cap`, else after `cap` characters,
// trimmed and followed by "...".
std::optional<QString> preview(const QString& text, int cap);

// "&", "<" and ">" as entities, so that a server reading markup shows the text as it is.
QString escapeMarkup(const QString& text);

}  // namespace NotificationText
