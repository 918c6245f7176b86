/*
 * Keeps painted textures on disk so that the same key need not be painted again. cachedPixels()
 * hashes the key into a file name and fills the texture from that file if its length fits;
 * otherwise it runs paint() and stores the result. Failing to store is silent, since the texture
 * is already painted by then.
 */
#include "platform/ui/PixelCache.h"

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

namespace platform::ui {

namespace {

// FNV-1a: the key is long and only the cache itself reads the name.
uint64_t hashOf(std::string_view key) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : key) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed.
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::filesystem::path entryFor(std::string_view key) {
    return pixelCacheDir() / fmt::format("{:016x}.rgba", hashOf(key));
}

bool readEntry(const std::filesystem::path& file, UiTexture& texture) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const size_t size = texture.byteSize();
    // The extra byte exposes a file that is too long: for 16 bytes, a file of 20 reads 17 and is
    // refused.
    std::vector<char> bytes(size + 1);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (size_t(in.gcount()) != size) return false;  // short, or longer than this texture
    std::copy(bytes.begin(), bytes.end() - 1, texture.pixel(0, 0));
    return true;
}

// Written aside and renamed, so a reader never sees half a file.
void writeEntry(const std::filesystem::path& file, const UiTexture& texture) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(texture.rgba().data()),
                  std::streamsize(texture.byteSize()));
        if (!out) return;
    }
    // The block above has closed the stream by now, which flushes the data before the file gets
    // its final name.
    std::filesystem::rename(part, file, ec);
}

}  // namespace

std::filesystem::path pixelCacheDir() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "vantorel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "vantorel";
    return std::filesystem::temp_directory_path() / "vantorel-cache";
}

// The texture must have its final size before the call, and paint() must draw into that same
// texture. An entry holds only pixels, so the key has to cover everything that affects them,
// dimensions included: 2 by 8 and 4 by 4 are equally long.
void cachedPixels(std::string_view key, UiTexture& texture, const std::function<void()>& paint) {
    const std::filesystem::path file = entryFor(key);
    if (readEntry(file, texture)) return;
    paint();
    writeEntry(file, texture);
}

}  // namespace platform::ui
