// A login password checked through PAM (service "ambrel", which Debian resolves through
// /etc/pam.d/other): pam_authenticate, then pam_acct_mgmt, on a worker thread, since pam_unix's
// delay after a wrong password would otherwise freeze the window.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PamPasswordCheck {
 public:
  struct Outcome {
    bool success = false;
    QString error;  // PAM's own text for the failure
  };

  // `configFolder` replaces /etc/pam.d for tests (pam_start_confdir); never read from the
  // environment.
  explicit PamPasswordCheck(QString service = QStringLiteral("ambrel"), std::optional<QString> configFolder = std::nullopt);

  // Whether a PAM transaction can start for the user.
  std::optional<QString> startError(const QString& user) const;
  // Runs the check on a worker thread and calls `done` on the thread of `context`, unless `context`
  // is gone by then. The password's copy is overwritten once PAM has read it.
  void check(const QString& user, const QString& password, QObject* context, std::function<void(const Outcome&)> done) const;
  // The same, on the calling thread.
  Outcome checkNow(const QString& user, QByteArray password) const;

  // The login name of the process's user.
  static QString loginName();

 private:
  QString service_;
  std::optional<QString> configFolder_;
};
