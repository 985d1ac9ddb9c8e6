#pragma once

#include <array>
#include <memory>

#include "model/TResult.h"

// The same result once per channel. Always four entries, whatever the
// signal's channel count; readers use the entries of the channels that
// exist. Every entry is built with the container's tag and description and
// is owned by the container.
template <class T>
class TChannelResult : public TResult {
public:
    static constexpr int channelCount = 4;

    TChannelResult(int tag, std::string_view description) : TResult(tag, description, kindNone) {
        for (auto& channel : channels) {
            channel = std::make_unique<T>(tag, description);
        }
    }

    std::array<std::unique_ptr<T>, channelCount> channels;
};
