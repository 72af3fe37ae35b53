// Permission sources with settable answers and counted calls, for the permissions centre's tests.
// Notifications answer at once unless held; a held answer is given by `answerNotifications`.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "settings/permission_sources.h"

class FakePermissionSources : public PermissionSources {
 public:
  std::map<Permission, Status> statuses{{Permission::camera, Status::notDetermined},
                                        {Permission::microphone, Status::notDetermined},
                                        {Permission::speech, Status::notDetermined}};
  bool trusted = false;
  bool captureAllowed = false;
  Status notificationAnswer = Status::notDetermined;
  bool holdNotifications = false;
  // What a request changes before it answers (the user's answer to the prompt).
  std::function<void(Permission)> onRequest;
  std::optional<QString> hint;

  int statusReads = 0;
  int notificationReads = 0;
  std::vector<Permission> requests;
  std::vector<Permission> opened;

  Status status(Permission permission) override {
    ++statusReads;
    return statuses.at(permission);
  }
  bool accessibilityTrusted() override { return trusted; }
  bool screenCaptureAllowed() override { return captureAllowed; }
  void notificationStatus(QObject* context, std::function<void(Status)> done) override {
    ++notificationReads;
    if (holdNotifications) {
      held_.push_back({QPointer<QObject>(context), std::move(done)});
      return;
    }
    done(notificationAnswer);
  }
  void request(Permission permission, QObject*, std::function<void()> done) override {
    requests.push_back(permission);
    if (onRequest) onRequest(permission);
    if (holdRequests) {
      heldRequests.push_back(std::move(done));
      return;
    }
    done();
  }
  // Requests wait for `answerRequests` (a prompt the user has not answered yet).
  bool holdRequests = false;
  std::vector<std::function<void()>> heldRequests;
  void answerRequests() {
    auto held = std::move(heldRequests);
    heldRequests.clear();
    for (auto& done : held) done();
  }
  std::optional<QString> openSettings(Permission permission) override {
    opened.push_back(permission);
    return hint;
  }
  // What each permission's row says is missing; none for a permission not listed.
  std::map<Permission, QString> lacking;
  std::optional<QString> missing(Permission permission) override {
    const auto found = lacking.find(permission);
    return found == lacking.end() ? std::nullopt : std::optional<QString>(found->second);
  }

  // Gives every held notification read its answer, oldest first.
  void answerNotifications(Status status) {
    auto held = std::move(held_);
    held_.clear();
    for (auto& [context, done] : held)
      if (context) done(status);
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::function<void(Status)>>> held_;
};
