/*
 * Builds the type record of DataAsset on first use and shares it afterwards.
 */
#include "platform/core/DataAsset.h"

namespace platform {

const TypeInfo& DataAsset::type() {
    static const TypeInfo info = makeType<DataAsset, void>("DataAsset");
    return info;
}

}  // namespace platform
