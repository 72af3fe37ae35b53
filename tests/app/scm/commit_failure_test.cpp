// git's reasons for a failed commit, made readable: the unknown author becomes a sentence with
// git's two commands on lines of their own; every other reason is git's text whole.
#include <gtest/gtest.h>

#include "kit/localization_manager.h"
#include "scm/commit_failure.h"

namespace {

// git 2.39's answer to a commit in a HOME without user.name and user.email, with `fatal` as its
// last line.
QString identityError(const QString& fatal, const QString& who = QStringLiteral("Author")) {
  return who + QStringLiteral(" identity unknown\n\n*** Please tell me who you are.\n\nRun\n\n"
                              "  git config --global user.email \"you@example.com\"\n"
                              "  git config --global user.name \"Your Name\"\n\n"
                              "to set your account's default identity.\n"
                              "Omit --global to set the identity only in this repository.\n\n") +
         fatal + QLatin1Char('\n');
}

TEST(CommitFailure, AnUnknownAuthorIsToldWithGitsTwoCommands) {
  const QString commands = QStringLiteral("git config --global user.email \"you@example.com\"\n"
                                          "git config --global user.name \"Your Name\"");
  const QString sentence = localized(QStringLiteral("Source Control Commit Identity Unknown"));
  const QString hereOnly = localized(QStringLiteral("Source Control Commit Identity Here Only"));
  struct Case {
    const char* what;
    QString error;
    QString fatal;
  };
  const Case cases[] = {
      {"host without a domain", identityError("fatal: unable to auto-detect email address (got 'root@vm.(none)')"),
       "fatal: unable to auto-detect email address (got 'root@vm.(none)')"},
      {"guessing turned off", identityError("fatal: no email was given and auto-detection is disabled"),
       "fatal: no email was given and auto-detection is disabled"},
      {"the committer", identityError("fatal: empty ident name (for <root@vm>) not allowed", "Committer"),
       "fatal: empty ident name (for <root@vm>) not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(CommitFailure::isUnknownIdentity(c.error));
    EXPECT_EQ(CommitFailure::reason(c.error), sentence + "\n\n" + commands + "\n\n" + hereOnly + "\n\n" + c.fatal);
  }
}

TEST(CommitFailure, AnyOtherReasonIsGitsTextWhole) {
  struct Case {
    QString error;
    QString reason;
  };
  const Case cases[] = {
      {"lint says no\n", "lint says no"},
      {"\nerror: pathspec 'x' did not match\nhint: one\nhint: two\n\n", "error: pathspec 'x' did not match\nhint: one\nhint: two"},
      // Named like the identity text, but without git's commands there is nothing to reshape.
      {"Author identity unknown\nfatal: bad\n", "Author identity unknown\nfatal: bad"},
      {"", localized(QStringLiteral("Source Control Git Error"))},
      {" \n\t\n", localized(QStringLiteral("Source Control Git Error"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    EXPECT_EQ(CommitFailure::reason(c.error), c.reason);
  }
}

}  // namespace
