#pragma once
// A data asset: designer data loaded by resource path, cached, living for the program.
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace platform {

class DataAsset : public Object {
public:
    PLATFORM_TYPE()
    const std::string& resourcePath() const { return path_; }
    void setResourcePath(std::string p) { path_ = std::move(p); }
    std::string displayName() const override { return path_; }
    // Called once after the fields were read.
    virtual void loaded() {}

private:
    std::string path_;
};

}  // namespace platform
