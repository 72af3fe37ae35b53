// The cards' scratchpad notes: one markdown file per note under ~/.ambrel/notes/ and the list of
// all notes, index.json, with each note's title, folder, size, time of change and top headings.
// The store is the only writer of both. Main thread only; every operation returns when its files
// are written. A write that fails leaves the note's record and index.json as they were and says
// why, so that nothing shows as saved that is not on disk.
#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "kit/file_stamp.h"
#include "notes/scratchpad_note.h"
#include "notes/scratchpad_text.h"

class ScratchpadStore : public QObject {
  Q_OBJECT
 public:
  // The process-wide store over `root()`, created (and its folder made, index.json loaded) on
  // first use.
  static ScratchpadStore& shared();
  // `rootOverride` when set before the shared store is first used, else ~/.ambrel/notes.
  static QString root();
  static std::optional<QString>& rootOverride();

  // A store over another folder (tests, tools).
  explicit ScratchpadStore(const QString& root, QObject* parent = nullptr);

  const QString& folder() const { return root_; }
  const std::map<QString, ScratchpadNote>& notes() const { return notes_; }

  // "n-" and eight lower-case hexadecimal digits; nothing else names a note file.
  static bool isNoteId(const QString& id);
  // Backticks one more than the body's longest run of them, at least three.
  static QString fence(const QString& body);

  // A new note "# <trimmed title>\n\n" bound to `cwd`; its id. A failed file write is not
  // reported here: the next write creates the file.
  QString mint(const QString& title, const QString& cwd);
  // The note's UTF-8 text; empty when the id is not a note id or the file is missing, unreadable
  // or not UTF-8.
  QString read(const QString& noteId) const;
  // The same text prepared for repeated reads. The last few notes asked for are kept while their
  // file stays unchanged, so that searching a long note does not read and walk it every time.
  std::shared_ptr<const ScratchpadText> prepared(const QString& noteId) const;
  // How many prepared notes are kept.
  static constexpr size_t kPreparedNotes = 8;
  // Replaces the text and refreshes the record. False (with the reason) when the id is not a note
  // id, the file is read-only, or writing fails.
  bool write(const QString& noteId, const QString& text, const QString& fallbackTitle,
             QString* error = nullptr);
  // Appends "## <unique title>" with `body` in a "text" code block (and the trimmed comment
  // above it); the title used. None (with the reason) when the note exists but cannot be read or
  // is not UTF-8 (its file is left untouched), or when the write fails.
  std::optional<QString> appendSection(const QString& title, const QString& body,
                                       const std::optional<QString>& comment, const QString& noteId,
                                       QString* error = nullptr);
  // Removes the file and the record; false only when the id is not a note id.
  bool deleteNote(const QString& noteId);

  QString notePath(const QString& noteId) const;
  QString indexPath() const;

 Q_SIGNALS:
  void notesChanged();
  // The note's text reached its file.
  void noteWritten(const QString& noteId);

 private:
  enum class ReadState { ok, missing, unreadable };
  ReadState readChecked(const QString& noteId, QString* text, QString* error) const;
  bool writeFile(const QString& noteId, const QString& text, QString* error);
  void setRecord(const ScratchpadNote& note);
  void load();
  void persist();

  QString root_;
  std::map<QString, ScratchpadNote> notes_;
  struct Prepared {
    FileStamp stamp;
    std::shared_ptr<const ScratchpadText> text;
    quint64 lastUse = 0;
  };
  mutable std::map<QString, Prepared> prepared_;
  mutable quint64 preparedUses_ = 0;
};
