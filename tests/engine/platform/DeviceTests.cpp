/*
 * Checks that two vibration requests add two to a static count, reset before and after use.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(DeviceTest, VibrationIsCountedWithoutAMotor) {
    Device::ResetVibrationCount();
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(Device::VibrationCount(), 2);
    Device::ResetVibrationCount();
}

}  // namespace
