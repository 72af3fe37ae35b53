// The phone server's switch: off at every launch, whatever an earlier version stored, and a
// signal only on a real change.
#include "phone/phone_server_switch.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(PhoneServerSwitch, StartsOffForgetsAStoredValueAndSignalsOnlyOnAChange) {
  QSettings().setValue(PhoneServerSwitch::kMobileServerEnabled, true);
  PhoneServerSwitch phone;
  EXPECT_FALSE(phone.isOn());
  EXPECT_FALSE(QSettings().contains(PhoneServerSwitch::kMobileServerEnabled));
  QSignalSpy switched(&phone, &PhoneServerSwitch::switched);
  phone.setOn(true);
  phone.setOn(true);
  phone.setOn(false);
  ASSERT_EQ(switched.count(), 2);
  EXPECT_TRUE(switched.at(0).at(0).toBool());
  EXPECT_FALSE(switched.at(1).at(0).toBool());
  EXPECT_FALSE(QSettings().contains(PhoneServerSwitch::kMobileServerEnabled));  // never stored
}

}  // namespace
