#include "storage/ContentDigest.h"

namespace storage {

ContentDigest ContentDigest::of(std::string_view bytes) {
    ContentDigest digest;
    digest.add(bytes);
    return digest;
}

void ContentDigest::add(std::string_view more) {
    for (const char byte : more) {
        value ^= static_cast<unsigned char>(byte);
        value *= 1099511628211u;
    }
    bytes += more.size();
}

}  // namespace storage
