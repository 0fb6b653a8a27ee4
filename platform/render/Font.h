#pragma once
// Font: a TrueType face baked with stb_truetype into a signed-distance atlas, so that text stays
// sharp at any size, scale and rotation (the HUD's pops and shakes). CPU only: SpriteBatch
// uploads the atlas. Text is UTF-8; characters the atlas lacks are skipped.
//
// Layout units are pixels with y upward; a line's origin is its baseline's left end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace kd {

class Font {
public:
    struct Glyph {
        char32_t codepoint = 0;
        Vec2 boxMin{0.0f};  ///< quad corners from the pen, at BaseSize(), y upward
        Vec2 boxMax{0.0f};
        Vec2 uvMin{0.0f};  ///< atlas coordinates of boxMin and boxMax
        Vec2 uvMax{0.0f};
        float advance = 0.0f;  ///< pen step at BaseSize()
    };

    /// Reads a TrueType file and bakes the atlas; false with a reason in `error` when the file
    /// cannot be read or is not a font.
    bool Load(const std::string& path, std::string& error);
    /// The same, through a cache of baked atlases in the folder `cacheDir` (made when missing; the
    /// user's is DefaultCacheDir()): an atlas baked before from a file of the same bytes is read
    /// instead of baked again (a bake costs a hundred milliseconds or more, a read about one); one
    /// baked now is stored for the next start. A cache that cannot be read or written, or a damaged
    /// entry, only costs the bake. An empty `cacheDir` is no cache.
    bool LoadCached(const std::string& path, const std::string& cacheDir, std::string& error);
    bool Loaded() const { return !atlas_.empty(); }

    /// The glyph of a character, or null when the atlas lacks it.
    const Glyph* Find(char32_t codepoint) const;

    /// Width of the widest line and height of all lines of `text` at `size` pixels.
    Vec2 Measure(std::string_view text, float size) const;
    /// Height from one baseline to the next at `size` pixels.
    float LineHeight(float size) const { return lineHeight_ * size / kBaseSize; }
    /// Height of the tallest letters above the baseline at `size` pixels.
    float Ascent(float size) const { return ascent_ * size / kBaseSize; }

    /// Calls `emit(boxMin, boxMax, uvMin, uvMax)` for each visible glyph of `text` at `size`
    /// pixels, the first baseline starting at `origin`; lines after a '\n' go down.
    template <class Emit>
    void Layout(std::string_view text, float size, Vec2 origin, Emit&& emit) const;

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    /// One byte per texel: the distance to the outline, 128 on it, more inside.
    const std::vector<std::uint8_t>& AtlasPixels() const { return atlas_; }
    /// An atlas coordinate that reads as fully inside, for solid quads drawn from the atlas.
    Vec2 SolidUv() const { return solidUv_; }

    static constexpr float kBaseSize = 48.0f;

    /// Next character of UTF-8 `text` at `at`, which moves past it; a broken byte reads as
    /// U+FFFD.
    static char32_t NextCodepoint(std::string_view text, std::size_t& at);

private:
    float Kerning(char32_t left, char32_t right) const;
    bool Bake(const std::vector<std::uint8_t>& fontData, const std::string& path,
              std::string& error);
    bool ReadCache(const std::string& file, std::uint64_t key);
    void WriteCache(const std::string& dir, const std::string& file, std::uint64_t key) const;

    std::vector<std::uint8_t> atlas_;
    std::vector<Glyph> glyphs_;        // sorted by codepoint
    std::vector<float> asciiKerning_;  // pairs of printable ASCII, at BaseSize()
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    float ascent_ = 0.0f;
    float lineHeight_ = 0.0f;
    Vec2 solidUv_{0.0f};
};

template <class Emit>
void Font::Layout(std::string_view text, float size, Vec2 origin, Emit&& emit) const {
    const float scale = size / kBaseSize;
    Vec2 pen = origin;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodepoint(text, at);
        if (c == U'\n') {
            pen = {origin.x, pen.y - LineHeight(size)};
            previous = 0;
            continue;
        }
        const Glyph* glyph = Find(c);
        if (glyph == nullptr) {
            continue;
        }
        pen.x += Kerning(previous, c) * scale;
        if (glyph->boxMax.x > glyph->boxMin.x) {
            emit(pen + glyph->boxMin * scale, pen + glyph->boxMax * scale, glyph->uvMin,
                 glyph->uvMax);
        }
        pen.x += glyph->advance * scale;
        previous = c;
    }
}

}  // namespace kd
