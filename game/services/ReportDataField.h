// Keys of the values sent with reported events.
#pragma once

namespace game {

struct ReportDataField {
    static constexpr const char* TotalGameTime = "TotalGameTime";
    static constexpr const char* DeviceId = "DeviceID";
    static constexpr const char* Version = "Version";
    static constexpr const char* Level = "Level";
};

}  // namespace game
