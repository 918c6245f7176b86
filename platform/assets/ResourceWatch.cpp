/*
 * Detects edits by comparing a fingerprint of the JSON files with the last one, taken first in the
 * constructor, so files already there do not count as a change.
 */
#include "platform/assets/ResourceWatch.h"

#include <functional>
#include <string>

namespace platform {

ResourceWatch::ResourceWatch(std::vector<std::filesystem::path> roots, double interval)
    : roots_(std::move(roots)), interval_(interval), seen_(signature()) {}

// Every JSON file's name, time and size, folded into one number.
uint64_t ResourceWatch::signature() const {
    uint64_t sum = 0;
    for (const auto& root : roots_) {
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const auto time = uint64_t(it->last_write_time(ec).time_since_epoch().count());
            const uint64_t size = it->file_size(ec);
            const uint64_t h = std::hash<std::string>{}(it->path().string()) ^
                               (time * 0x9E3779B97F4A7C15ull) ^ size;
            // Adding the hashes makes the result independent of the order in which the folders
            // list their files.
            sum += h * 0xBF58476D1CE4E5B9ull + 1;
        }
    }
    return sum;
}

bool ResourceWatch::changed(double now) {
    // After a look at 10.0 with an interval of 0.5, calls before 10.5 return false without
    // touching the disk.
    if (now < nextLook_) return false;
    nextLook_ = now + interval_;
    const uint64_t s = signature();
    if (s == seen_) return false;
    seen_ = s;
    return true;
}

}  // namespace platform
