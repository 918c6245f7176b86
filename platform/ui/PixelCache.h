#pragma once
// Painted atlases kept on disk between runs, under the user's cache folder
// ($XDG_CACHE_HOME/vantorel, or ~/.cache/vantorel). The key names everything the pixels are
// made from; a missing, short or unwritable file only means painting again.
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/ui/UiTextures.h"

namespace platform::ui {

std::filesystem::path pixelCacheDir();

// Fills the texture from the cache entry for `key`, or runs `paint` and stores what it painted.
void cachedPixels(std::string_view key, UiTexture& texture, const std::function<void()>& paint);

}  // namespace platform::ui
