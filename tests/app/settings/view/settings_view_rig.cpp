#include "settings_view_rig.h"

namespace {

template <class T>
SettingsBindings::Value<T> fakeValue(FakeSettingsValues* values, T FakeSettingsValues::*member) {
  return {[values, member] { return values->*member; },
          [values, member](T value) {
            values->*member = value;
            Q_EMIT values->changed();
          }};
}

}  // namespace

SettingsBindings FakeSettingsValues::bindings() {
  SettingsBindings bindings;
  bindings.uiLanguage = fakeValue(this, &FakeSettingsValues::uiLanguage);
  bindings.launchAtLogin = fakeValue(this, &FakeSettingsValues::launchAtLogin);
  bindings.cockpitShortcut = fakeValue(this, &FakeSettingsValues::cockpitShortcut);
  bindings.captureShortcut = fakeValue(this, &FakeSettingsValues::captureShortcut);
  bindings.analyticsEnabled = fakeValue(this, &FakeSettingsValues::analyticsEnabled);
  bindings.overlayDisplayID = {[this] { return overlayDisplayID; },
                               [this](std::uint32_t value) {
                                 ++displayWrites;
                                 overlayDisplayID = value;
                                 Q_EMIT changed();
                               }};
  bindings.checkForUpdates = [this] { ++updateChecks; };
  bindings.follow = [this](QObject* context, std::function<void()> onChange) {
    QObject::connect(this, &FakeSettingsValues::changed, context, onChange);
  };
  return bindings;
}

SettingsViewRig::SettingsViewRig()
    : center(std::make_unique<PermissionsCenter>(sources)),
      connector(std::make_unique<HookConnector>(helpers.path())) {}

void SettingsViewRig::show() {
  controller.show(*center, *connector, policy, &usage, values.bindings(), tester());
}

ModelProbe::Tester SettingsViewRig::tester() {
  return [this](const QString& model, QObject*, std::function<void(bool, const QString&)> done) {
    tests.push_back({model, std::move(done)});
  };
}
