#pragma once

#include <array>
#include <string_view>

namespace storage {

// The recorder's properties a study keeps (THolterStudy::deviceProperties),
// in the order the signal file's header holds them below "device".
inline constexpr std::array<std::string_view, 13> kRecorderPropertyNames = {"device_type",
                                                                            "version",
                                                                            "sampling_rate",
                                                                            "channel_count",
                                                                            "bits_per_sample",
                                                                            "resolution",
                                                                            "rf",
                                                                            "gain",
                                                                            "serial_number",
                                                                            "model",
                                                                            "battery_factor",
                                                                            "battery_load",
                                                                            "recording_length"};

}  // namespace storage
