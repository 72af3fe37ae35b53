#include "decisions/bash_command_parts.h"

#include <QRegularExpression>

namespace BashCommandParts {
namespace {

bool endsWord(QChar c) {
  return c.isNull() || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u';' || c == u'|' ||
         c == u'&' || c == u'<' || c == u'>' || c == u'(' || c == u')';
}

// A written target must mean itself: no expansion, quoting or escape can change the file.
bool isPlainTarget(const QString& word) {
  static const QString special = QStringLiteral("$`*?[]{}~'\"\\!");
  if (word.isEmpty()) return false;
  for (const QChar c : word)
    if (special.contains(c)) return false;
  return true;
}

bool isDescriptor(const QString& word) {
  for (const QChar c : word)
    if (!c.isDigit()) return false;
  return !word.isEmpty();
}

class Splitter {
 public:
  explicit Splitter(const QString& command) : text_(command) {}

  std::optional<Parts> run() {
    for (i_ = 0; i_ < text_.size(); ++i_)
      if (!step()) return std::nullopt;
    // The line may end with a line break, never with an operator.
    if (!quote_.isNull() || (!endPart() && (parts_.subCommands.isEmpty() || afterOperator_)))
      return std::nullopt;
    if (!addTeeTargets()) return std::nullopt;
    return parts_;
  }

 private:
  QChar at(qsizetype k) const { return k < text_.size() ? text_[k] : QChar(); }

  bool endPart() {
    const QString part = current_.trimmed();
    current_.clear();
    if (part.isEmpty()) return false;
    parts_.subCommands.append(part);
    return true;
  }

  void addWritten(const QString& target) {
    if (target != QLatin1String("/dev/null") && !parts_.writtenFiles.contains(target))
      parts_.writtenFiles.append(target);
  }

  // One character of the line; false when the line cannot be split.
  bool step() {
    const QChar c = text_[i_];
    const QChar next = at(i_ + 1);
    if (quote_ == u'\'') {
      if (c == u'\'') quote_ = QChar();
      current_ += c;
      return true;
    }
    if (c == u'\\' && (next.isNull() || next == u'\n')) return false;  // a continued line
    if (c == u'\\') {
      current_ += c;
      current_ += next;
      ++i_;
      return true;
    }
    // Substitutions run inside double quotes too.
    if (c == u'`' || (c == u'$' && next == u'(')) return false;
    if (quote_ == u'"') {
      if (c == u'"') quote_ = QChar();
      current_ += c;
      return true;
    }
    if (c == u'\'' || c == u'"') {
      quote_ = c;
      current_ += c;
      return true;
    }
    if (c == u'<') return false;
    if (c == u'>' || (c == u'&' && next == u'>')) return redirection();
    return operatorOrText(c, next);
  }

  bool operatorOrText(QChar c, QChar next) {
    const bool twoCharacter = (c == u'&' || c == u'|') && next == c;
    if (c == u'&' && !twoCharacter) return false;  // run in the background
    if (c == u'\n' || c == u'\r') {
      endPart();  // a blank line separates nothing
      return true;
    }
    if (c == u';' || c == u'|' || c == u'&') {
      if (!endPart()) return false;
      afterOperator_ = true;
      if (twoCharacter) ++i_;
      return true;
    }
    if (c != u' ' && c != u'\t') afterOperator_ = false;
    current_ += c;
    return true;
  }

  // An output redirection starting at i_ ("&>", ">", ">>", ">|", ">&"), with its target word. The
  // agent matches its rules against the command without the redirections that write a file or
  // join descriptors, so those leave the sub-command's text (with their descriptor number); one
  // that closes a descriptor stays.
  bool redirection() {
    const qsizetype start = i_;
    bool duplicates = false;  // ">&": a descriptor, or a file for both outputs
    if (text_[i_] == u'&') ++i_;  // "&>" and "&>>"
    ++i_;                         // the ">"
    if (at(i_) == u'(') return false;  // a process substitution
    if (at(i_) == u'>' || at(i_) == u'|') {
      ++i_;
    } else if (at(i_) == u'&' && text_[start] == u'>') {
      duplicates = true;
      ++i_;
    }
    while (at(i_) == u' ' || at(i_) == u'\t') ++i_;
    const qsizetype wordStart = i_;
    while (!endsWord(at(i_))) ++i_;
    const QString target = text_.mid(wordStart, i_ - wordStart);
    const QString written = text_.mid(start, i_ - start);
    --i_;  // the loop steps past the word's last character
    afterOperator_ = false;
    if (duplicates && target == QLatin1String("-")) {
      current_ += written;
      return true;
    }
    dropDescriptorNumber();
    // A line that starts with its redirection is asked about whatever is kept.
    if (current_.trimmed().isEmpty()) return false;
    if (duplicates && isDescriptor(target)) return true;
    if (!isPlainTarget(target)) return false;
    addWritten(target);
    return true;
  }

  // The "2" of "2>" (a word of digits just before the operator), and the blanks before it.
  void dropDescriptorNumber() {
    qsizetype end = current_.size();
    while (end > 0 && current_[end - 1].isDigit()) --end;
    if (end < current_.size() && end > 0 && current_[end - 1] != u' ' && current_[end - 1] != u'\t')
      end = current_.size();  // digits that end a word ("a2>f") are the word's own
    current_.truncate(end);
    while (!current_.isEmpty() && (current_.back() == u' ' || current_.back() == u'\t')) current_.chop(1);
  }

  // The files each `tee` sub-command writes: its arguments after the options.
  bool addTeeTargets() {
    for (const QString& part : parts_.subCommands) {
      static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
      const QStringList words = part.split(blanks, Qt::SkipEmptyParts);
      if (words.isEmpty()) continue;
      const QString& program = words.first();
      if (program == QLatin1String("cd") || program == QLatin1String("pushd") || program == QLatin1String("popd"))
        parts_.changesFolder = true;
      if (program != QLatin1String("tee")) continue;
      bool options = true;
      for (qsizetype w = 1; w < words.size(); ++w) {
        if (options && words[w] == QLatin1String("--")) {
          options = false;
        } else if (options && words[w].startsWith(QLatin1Char('-'))) {
          continue;
        } else if (!isPlainTarget(words[w])) {
          return false;
        } else {
          addWritten(words[w]);
        }
      }
    }
    return true;
  }

  const QString& text_;
  qsizetype i_ = 0;
  QString current_;
  QChar quote_;                 // the open quote, if any
  bool afterOperator_ = false;  // an operator ended the last part and nothing followed yet
  Parts parts_;
};

}  // namespace

std::optional<Parts> split(const QString& command) { return Splitter(command).run(); }

}  // namespace BashCommandParts
