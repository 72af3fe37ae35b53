// A text the usage history repeats on thousands of turns (a model, a folder, a session, a file, a
// speed, an effort, a skill, an agent, a tool name), held as a 4-byte handle into one process-wide
// table, so a turn record neither copies nor reference-counts the text. The table only grows: a
// text stays interned for the life of the process (they are few: one per distinct value ever met).
// Any thread may intern and read; a handle handed to another thread reads the same text there.
// The empty handle is "none", which reads as an empty text and differs from an interned "".
#pragma once

#include <QString>
#include <QtGlobal>
#include <string_view>

class InternedText {
 public:
  InternedText() = default;
  // Interns `text` (implicit, so a QString can be assigned where a turn takes an interned text).
  InternedText(const QString& text);  // NOLINT(google-explicit-constructor)
  InternedText(const char* utf8) : InternedText(QString::fromUtf8(utf8)) {}  // NOLINT(google-explicit-constructor)
  static InternedText fromUtf8(std::string_view utf8);

  // The text; empty for none.
  const QString& text() const;
  operator const QString&() const { return text(); }  // NOLINT(google-explicit-constructor)
  const QString& operator*() const { return text(); }
  const QString* operator->() const { return &text(); }

  // Set (possibly to ""), as opposed to none.
  explicit operator bool() const { return id_ != 0; }
  bool isEmpty() const { return text().isEmpty(); }
  quint32 id() const { return id_; }

  // Same handle, same text: the table holds each text once.
  friend bool operator==(InternedText a, InternedText b) { return a.id_ == b.id_; }
  friend bool operator==(InternedText a, const QString& b) { return a.id_ != 0 && a.text() == b; }
  friend bool operator==(InternedText a, const char* utf8) { return a == QString::fromUtf8(utf8); }

 private:
  explicit InternedText(quint32 id) : id_(id) {}
  quint32 id_ = 0;
};
