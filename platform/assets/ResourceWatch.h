#pragma once
// Tells when a JSON file under the resource roots was written, added or removed, looking at the
// folders at most every `interval` seconds of the caller's clock (a designer's edit shows within
// half a second without the disk being read every frame).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

class ResourceWatch {
  public:
    explicit ResourceWatch(std::vector<std::filesystem::path> roots, double interval = 0.5);
    // True once for each change seen since the last call that returned true.
    bool changed(double now);

  private:
    uint64_t signature() const;

    std::vector<std::filesystem::path> roots_;
    double interval_;
    double nextLook_ = 0;
    uint64_t seen_;
};

}  // namespace platform
