/*
 * Turns a TrueType font into one distance-field atlas with glyph boxes and a kerning table, and
 * measures text with them. Loading reads the font's bytes, looks for a cache entry under a hash of
 * those bytes and the bake settings, and bakes when there is no valid one. A bake checks the
 * font's tables before stb_truetype sees them, renders and packs the glyphs, then fills the same
 * members a cache read would. Measuring uses those members alone, so the font's bytes are not kept
 * after loading. Metrics are stored at kBaseSize and scaled for each request.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/CacheFile.h"
#include "platform/FileContents.h"

namespace kd {

namespace {

// Distance field: 6 texels of falloff on each side of the outline.
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// The field falls by about 21.3 per texel, so it goes from 128 on the outline to 0 six texels
// outside it.
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr int kAtlasWidth = 1024;
constexpr int kSolidBlock = 4;  // a corner block of full texels for solid quads
constexpr char32_t kFirstAscii = 32;
constexpr char32_t kLastAscii = 126;

// Lists 95 ASCII, 96 Latin-1 and 6 single characters, 197 in all. The list also feeds CacheKey and
// bounds the glyph count ReadCache accepts, so changing it here makes old entries miss.
std::vector<char32_t> BakedCodepoints() {
    std::vector<char32_t> codepoints;
    for (char32_t c = kFirstAscii; c <= kLastAscii; ++c) {
        codepoints.push_back(c);
    }
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        codepoints.push_back(c);
    }
    for (const char32_t c : {U'\u2022', U'\u2026', U'\u20AC', U'\u2190', U'\u2192', U'\uFFFD'}) {
        codepoints.push_back(c);
    }
    return codepoints;
}

struct Bitmap {
    char32_t codepoint = 0;
    // Allocated by stb_truetype and freed in Bake once copied. A blank glyph such as the space has
    // null here and keeps the zero sizes below, so the copy loop does nothing for it.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int xoff = 0;
    int yoff = 0;
    int x = 0;  // place in the atlas
    int y = 0;
};

// Rows of glyphs, tallest first, left to right; returns the atlas height used.
int PackShelves(std::vector<Bitmap>& bitmaps) {
    // Pointers are sorted instead of the bitmaps, so the places found are written straight into
    // the caller's vector, whose order stays as it was.
    std::vector<Bitmap*> order;
    for (Bitmap& b : bitmaps) {
        order.push_back(&b);
    }
    std::sort(order.begin(), order.end(),
              [](const Bitmap* a, const Bitmap* b) { return a->height > b->height; });
    // The first shelf starts right of the solid block and is at least as high, so no glyph can
    // land on the block. The spare texel after each glyph and shelf keeps filtered sampling from
    // picking up a neighbour.
    int x = kSolidBlock + 1;
    int y = 0;
    int rowHeight = kSolidBlock;
    for (Bitmap* b : order) {
        if (x + b->width > kAtlasWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        b->x = x;
        b->y = y;
        x += b->width + 1;
        rowHeight = std::max(rowHeight, b->height);
    }
    // The last shelf counts without its gap; Bake adds the closing row.
    return y + rowHeight;
}

// stb_truetype trusts the offsets and counts inside a font. Before it reads one, every table it
// uses must lie inside the file and every count and offset it follows must stay inside its table,
// so that a file that is not a font, or a font cut short, is refused instead of read past its end.
class FontCheck {
public:
    // Holds a reference, so the bytes must outlive the check; Bake uses a temporary within one
    // expression.
    explicit FontCheck(const std::vector<std::uint8_t>& data) : data_(data) {}

    // "" when stb_truetype can read the font safely, else what is wrong.
    std::string Problem() {
        // The fixed header takes 12 bytes, and the table records of 16 bytes each follow it.
        if (data_.size() < 12) {
            return "too short for a font";
        }
        const std::uint32_t version = U32(0);
        if (version != 0x00010000u && version != 0x74727565u) {  // TrueType outlines ("true")
            return "not a TrueType font";
        }
        const std::size_t tables = U16(4);
        // This must pass before Tag or Find runs: both read tags through plain iterators, without
        // the bounds check that U16 has.
        if (12 + tables * 16 > data_.size()) {
            return "its table directory runs past the end of the file";
        }
        for (std::size_t i = 0; i < tables; ++i) {
            const std::size_t record = 12 + i * 16;
            // Added in 64 bits, since an offset and a length near the 32-bit limit would wrap to a
            // small sum and pass.
            const std::uint64_t end = std::uint64_t{U32(record + 8)} + U32(record + 12);
            if (end > data_.size()) {
                return "table " + Tag(record) + " runs past the end of the file (cut short?)";
            }
        }
        // CheckTables takes offsets and lengths from these tables without asking whether they are
        // present.
        for (const char* tag : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"}) {
            if (!Find(tag).present) {
                return std::string("its '") + tag + "' table is missing";
            }
        }
        return CheckTables();
    }

private:
    struct Table {
        bool present = false;
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    // Font numbers are stored high byte first. A read past the end gives 0 instead of touching
    // memory outside the vector.
    std::uint32_t U16(std::size_t at) const {
        return at + 2 <= data_.size() ? (std::uint32_t{data_[at]} << 8) | data_[at + 1] : 0;
    }
    std::uint32_t U32(std::size_t at) const { return (U16(at) << 16) | U16(at + 2); }
    std::string Tag(std::size_t record) const {
        return "'" +
               std::string(data_.begin() + static_cast<std::ptrdiff_t>(record),
                           data_.begin() + static_cast<std::ptrdiff_t>(record) + 4) +
               "'";
    }
    Table Find(std::string_view tag) const {
        for (std::size_t i = 0, n = U16(4); i < n; ++i) {
            const std::size_t record = 12 + i * 16;
            if (std::equal(tag.begin(), tag.end(),
                           data_.begin() + static_cast<std::ptrdiff_t>(record))) {
                return {true, U32(record + 8), U32(record + 12)};
            }
        }
        // A missing table comes back with length 0, which the length checks then refuse.
        return {};
    }

    std::string CheckTables() const {
        const Table head = Find("head");
        const Table maxp = Find("maxp");
        const Table hhea = Find("hhea");
        const Table hmtx = Find("hmtx");
        const Table loca = Find("loca");
        const Table glyf = Find("glyf");
        // These lengths cover the fields read below: two bytes at 50 in 'head', at 4 in 'maxp' and
        // at 34 in 'hhea'.
        if (head.length < 54 || maxp.length < 6 || hhea.length < 36) {
            return "its 'head', 'maxp' or 'hhea' table is too short";
        }
        const std::uint32_t locaFormat = U16(head.offset + 50);
        const std::size_t glyphs = U16(maxp.offset + 4);
        const std::size_t metrics = U16(hhea.offset + 34);
        // The test for more metrics than glyphs must come before the subtraction, which is
        // unsigned and would wrap. Full metrics take 4 bytes and the remaining glyphs 2 each: 100
        // glyphs with 98 metrics need 392 + 4 = 396 bytes.
        if (locaFormat > 1 || metrics == 0 || metrics > glyphs ||
            hmtx.length < metrics * 4 + (glyphs - metrics) * 2) {
            return "its glyph counts do not match its tables";
        }
        const std::size_t entry = locaFormat == 0 ? 2 : 4;
        // There is one entry more than there are glyphs, because a glyph ends where the next one
        // starts.
        if (loca.length < (glyphs + 1) * entry) {
            return "its 'loca' table is too short";
        }
        std::uint64_t previous = 0;
        for (std::size_t g = 0; g <= glyphs; ++g) {
            const std::size_t at = loca.offset + g * entry;
            // The short format stores half the offset, so a stored 50 means byte 100.
            const std::uint64_t offset = entry == 2 ? std::uint64_t{U16(at)} * 2 : U32(at);
            // Offsets may repeat, which marks an empty glyph, but may not go back, as that would
            // give a glyph a negative length. The loop includes the final entry, the end of the
            // last glyph.
            if (offset < previous || offset > glyf.length) {
                return "glyph " + std::to_string(g) + " lies outside its 'glyf' table";
            }
            previous = offset;
        }
        return CheckCharacterMap(Find("cmap"));
    }

    // Every subtable that stb_truetype may pick must lie inside the table.
    std::string CheckCharacterMap(const Table& cmap) const {
        const std::size_t count = U16(cmap.offset + 2);
        // Four bytes of header, then 8 per record; a record's last four bytes hold its subtable's
        // offset, counted from the start of 'cmap'.
        if (cmap.length < 4 + count * 8) {
            return "its 'cmap' table is too short";
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t offset = U32(cmap.offset + 4 + i * 8 + 4);
            // 99 stands for a subtable whose first 8 bytes do not fit in the table; the test below
            // refuses it.
            const std::size_t format = offset + 8 <= cmap.length ? U16(cmap.offset + offset) : 99;
            const std::uint64_t length =
                format >= 8 ? U32(cmap.offset + offset + 4) : U16(cmap.offset + offset + 2);
            if (format == 99 || offset + length > cmap.length) {
                return "a character map lies outside its 'cmap' table";
            }
        }
        return {};
    }

    const std::vector<std::uint8_t>& data_;
};

constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

// FNV-1a, continued from `hash` over `size` bytes.
std::uint64_t Fnv(std::uint64_t hash, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ at[i]) * 1099511628211ull;
    }
    return hash;
}

// Hashes the elements as they lie in memory, so T must be plain data without padding, whose bytes
// would be arbitrary.
template <class T>
std::uint64_t Fnv(std::uint64_t hash, const std::vector<T>& values) {
    return Fnv(hash, values.data(), values.size() * sizeof(T));
}

// FNV-1a over the font's bytes, then over what shapes a bake: a change of either is a new entry.
std::uint64_t CacheKey(const std::vector<std::uint8_t>& fontData) {
    // The path is not part of the key, so the same font under two paths shares one entry.
    std::uint64_t hash = Fnv(kFnvStart, fontData);
    // Takes a whole value in one step, not byte by byte as Fnv does.
    const auto mix = [&](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
    // A new setting that changes the baked texels or metrics must be added here, or entries baked
    // with its old value would still be accepted.
    for (const int parameter :
         {kPadding, int{kOnEdge}, kAtlasWidth, kSolidBlock, static_cast<int>(Font::kBaseSize)}) {
        mix(static_cast<std::uint64_t>(parameter));
    }
    for (const char32_t c : BakedCodepoints()) {
        mix(c);
    }
    return hash;
}

// The cache entry: this header, the glyphs, the kerning table, the atlas's texels; in the
// machine's own byte order (an entry never leaves the machine). The checksum covers all of it
// (the header with its checksum at 0): a garbled byte anywhere, of a disk or a hand, is a bake.
struct CacheHeader {
    char magic[4] = {'K', 'D', 'F', 'A'};
    // Raise this when the entry's layout or the way of baking changes, since the key covers just
    // the font and the listed settings.
    std::uint32_t version = 2;
    std::uint64_t key = 0;
    std::int32_t atlasWidth = 0;
    std::int32_t atlasHeight = 0;
    float ascent = 0.0f;
    float lineHeight = 0.0f;
    Vec2 solidUv{0.0f};
    std::uint32_t glyphs = 0;
    std::uint32_t kerning = 0;
    std::uint64_t checksum = 0;
};
static_assert(sizeof(CacheHeader) == 56, "no padding: every byte of the header is checked");

std::uint64_t EntryChecksum(CacheHeader header, const std::vector<Font::Glyph>& glyphs,
                            const std::vector<float>& kerning,
                            const std::vector<std::uint8_t>& atlas) {
    // The header is a copy, so the caller's checksum survives. Zeroing it lets writer and reader
    // hash the same bytes, and the arrays follow in their order in the file.
    header.checksum = 0;
    return Fnv(Fnv(Fnv(Fnv(kFnvStart, &header, sizeof header), glyphs), kerning), atlas);
}

template <class T>
bool ReadArray(std::ifstream& in, std::vector<T>& out, std::size_t count) {
    // The count comes from the file, so the caller must have bounded it before this allocates.
    out.resize(count);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()),
                                     static_cast<std::streamsize>(count * sizeof(T))));
}

template <class T>
void WriteArray(std::ostream& out, const std::vector<T>& values) {
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(T)));
}

}  // namespace

bool Font::Load(const std::string& path, std::string& error) {
    // An empty directory turns the cache off.
    return LoadCached(path, "", error);
}

bool Font::LoadCached(const std::string& path, const std::string& cacheDir, std::string& error) {
    std::string bytes;
    if (!ReadFileContents(path, bytes, error)) {
        error = "font " + path + " " + error;
        return false;
    }
    const std::vector<std::uint8_t> fontData(bytes.begin(), bytes.end());
    if (cacheDir.empty()) {
        // Without a directory the font is baked on each load and nothing is written.
        return Bake(fontData, path, error);
    }
    const std::uint64_t key = CacheKey(fontData);
    char name[32];
    // The name takes 5 + 16 + 6 = 27 characters and a terminator, within the 32 of the buffer.
    std::snprintf(name, sizeof name, "font-%016llx.atlas", static_cast<unsigned long long>(key));
    const std::string file = cacheDir + "/" + name;
    if (ReadCache(file, key)) {
        return true;
    }
    if (!Bake(fontData, path, error)) {
        return false;
    }
    // The font is complete in memory by now, so the load succeeds even if no entry gets written.
    WriteCache(cacheDir, file, key);
    return true;
}

// Reads into locals and sets the members after the last check, so a refused entry leaves the font
// as it was and LoadCached goes on to bake.
bool Font::ReadCache(const std::string& file, std::uint64_t key) {
    std::ifstream in(file, std::ios::binary);
    CacheHeader header;
    const CacheHeader expected;
    // The sizes are bounded here, before they decide any allocation: at most 197 glyphs, exactly
    // 95 × 95 = 9025 kerning values and an atlas of at most 16384 rows.
    if (!in || !in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 ||
        header.version != expected.version || header.key != key ||
        header.atlasWidth != kAtlasWidth || header.atlasHeight <= 0 ||
        header.atlasHeight > 16 * kAtlasWidth || header.glyphs > BakedCodepoints().size() ||
        header.kerning != (kLastAscii - kFirstAscii + 1) * (kLastAscii - kFirstAscii + 1)) {
        return false;
    }
    std::vector<Glyph> glyphs;
    std::vector<float> kerning;
    std::vector<std::uint8_t> atlas;
    const auto texels =
        static_cast<std::size_t>(header.atlasWidth) * static_cast<std::size_t>(header.atlasHeight);
    // The checksum comes last because it needs all three arrays. The peek before it refuses an
    // entry with bytes left over, which the checksum would not cover.
    if (!ReadArray(in, glyphs, header.glyphs) || !ReadArray(in, kerning, header.kerning) ||
        !ReadArray(in, atlas, texels) || in.peek() != std::ifstream::traits_type::eof() ||
        EntryChecksum(header, glyphs, kerning, atlas) != header.checksum) {
        return false;
    }
    glyphs_ = std::move(glyphs);
    asciiKerning_ = std::move(kerning);
    atlas_ = std::move(atlas);
    atlasWidth_ = header.atlasWidth;
    atlasHeight_ = header.atlasHeight;
    ascent_ = header.ascent;
    lineHeight_ = header.lineHeight;
    solidUv_ = header.solidUv;
    return true;
}

void Font::WriteCache(const std::string& dir, const std::string& file, std::uint64_t key) const {
    WriteCacheEntry(dir, file, [&](std::ostream& out) {
        CacheHeader header;
        header.key = key;
        header.atlasWidth = atlasWidth_;
        header.atlasHeight = atlasHeight_;
        header.ascent = ascent_;
        header.lineHeight = lineHeight_;
        header.solidUv = solidUv_;
        header.glyphs = static_cast<std::uint32_t>(glyphs_.size());
        header.kerning = static_cast<std::uint32_t>(asciiKerning_.size());
        // Computed after every other field is set, since it covers them too.
        header.checksum = EntryChecksum(header, glyphs_, asciiKerning_, atlas_);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        WriteArray(out, glyphs_);
        WriteArray(out, asciiKerning_);
        WriteArray(out, atlas_);
    });
}

bool Font::Bake(const std::vector<std::uint8_t>& fontData, const std::string& path,
                std::string& error) {
    stbtt_fontinfo info;
    // The check runs before stbtt_InitFont, and the || keeps stb_truetype away from bytes that
    // failed it.
    const std::string problem = FontCheck(fontData).Problem();
    if (!problem.empty() || stbtt_InitFont(&info, fontData.data(), 0) == 0) {
        error = "font " + path + " cannot be used: " + (problem.empty() ? "not a font" : problem);
        return false;
    }
    // This scale makes the span from ascent to descent kBaseSize pixels high.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBaseSize);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * scale;
    // The descent is negative below the baseline, so subtracting it adds: 1900, -500 and a gap of
    // 100 make 2500 font units.
    lineHeight_ = static_cast<float>(ascent - descent + lineGap) * scale;

    std::vector<Bitmap> bitmaps;
    for (const char32_t c : BakedCodepoints()) {
        // Index 0 is the font's missing-glyph box. Skipping it makes Find return null for such a
        // character instead of giving it a box.
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) {
            continue;
        }
        Bitmap b;
        b.codepoint = c;
        b.pixels = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(c), kPadding, kOnEdge,
                                         kDistanceScale, &b.width, &b.height, &b.xoff, &b.yoff);
        bitmaps.push_back(b);
    }
    atlasWidth_ = kAtlasWidth;
    atlasHeight_ = PackShelves(bitmaps) + 1;
    atlas_.assign(static_cast<std::size_t>(atlasWidth_ * atlasHeight_), 0);
    for (int y = 0; y < kSolidBlock; ++y) {
        // Full texels in the top left corner, where PackShelves left room.
        std::fill_n(atlas_.begin() + y * atlasWidth_, kSolidBlock, std::uint8_t{255});
    }
    const Vec2 texel{1.0f / static_cast<float>(atlasWidth_),
                     1.0f / static_cast<float>(atlasHeight_)};
    // The middle of the block, 2 texels in from both edges: all the texels around it are full, so
    // filtering still gives 255.
    solidUv_ = Vec2{kSolidBlock * 0.5f} * texel;

    glyphs_.clear();
    for (const Bitmap& b : bitmaps) {
        for (int row = 0; row < b.height; ++row) {
            std::copy_n(b.pixels + row * b.width, b.width,
                        atlas_.begin() + (b.y + row) * atlasWidth_ + b.x);
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(b.codepoint), &advance, &bearing);
        Glyph g;
        g.codepoint = b.codepoint;
        g.advance = static_cast<float>(advance) * scale;
        // The atlas holds glyphs top row first; layout is y upward, so the box's top is the
        // bitmap's first row.
        g.boxMin = {static_cast<float>(b.xoff), -static_cast<float>(b.yoff + b.height)};
        // The bitmap's y runs down and layout's runs up: yoff -30 with height 40 gives a top of 30
        // and a bottom of -10.
        g.boxMax = {static_cast<float>(b.xoff + b.width), -static_cast<float>(b.yoff)};
        // Belongs to boxMin, the lower left corner, so its v is that of the bitmap's bottom edge
        // and larger than the v of uvMax.
        g.uvMin = Vec2{static_cast<float>(b.x), static_cast<float>(b.y + b.height)} * texel;
        g.uvMax = Vec2{static_cast<float>(b.x + b.width), static_cast<float>(b.y)} * texel;
        glyphs_.push_back(g);
        stbtt_FreeSDF(b.pixels, nullptr);
    }
    // Find searches by halves and needs this order; cache entries are written from the sorted list
    // and keep it.
    std::sort(glyphs_.begin(), glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

    // One row per left character and one column per right one. The table is filled now because
    // `info` points into the font's bytes, which LoadCached drops when it returns.
    const int n = static_cast<int>(kLastAscii - kFirstAscii + 1);
    asciiKerning_.assign(static_cast<std::size_t>(n * n), 0.0f);
    for (int left = 0; left < n; ++left) {
        for (int right = 0; right < n; ++right) {
            const int kern = stbtt_GetCodepointKernAdvance(
                &info, static_cast<int>(kFirstAscii) + left, static_cast<int>(kFirstAscii) + right);
            asciiKerning_[static_cast<std::size_t>(left * n + right)] =
                static_cast<float>(kern) * scale;
        }
    }
    return true;
}

const Font::Glyph* Font::Find(char32_t codepoint) const {
    const auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                                     [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    // The search stops at the first glyph not below the codepoint, which may be the end or a later
    // character, so both are ruled out. The pointer is valid until the next load.
    return it != glyphs_.end() && it->codepoint == codepoint ? &*it : nullptr;
}

// The result is in pixels at kBaseSize, and the caller scales it. Pairs with a side outside ASCII
// get 0, as does a font not loaded yet.
float Font::Kerning(char32_t left, char32_t right) const {
    const auto inAscii = [](char32_t c) { return c >= kFirstAscii && c <= kLastAscii; };
    if (!inAscii(left) || !inAscii(right) || asciiKerning_.empty()) {
        return 0.0f;
    }
    const std::size_t n = kLastAscii - kFirstAscii + 1;
    // For 'A' (65) before 'V' (86) the index is 33 × 95 + 54 = 3189.
    return asciiKerning_[(left - kFirstAscii) * n + (right - kFirstAscii)];
}

Vec2 Font::Measure(std::string_view text, float size) const {
    const float scale = size / kBaseSize;
    float widest = 0.0f;
    float width = 0.0f;
    // Empty text has no height, while a trailing newline counts as one more line.
    int lines = text.empty() ? 0 : 1;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodepoint(text, at);
        if (c == U'\n') {
            widest = std::max(widest, width);
            width = 0.0f;
            // 0 lies outside the kerning table, so the first character of a line is not kerned
            // against the line above.
            previous = 0;
            ++lines;
            continue;
        }
        // A character without a glyph takes no width and leaves `previous` alone, so its
        // neighbours are kerned as if they touched.
        if (const Glyph* glyph = Find(c)) {
            width += (Kerning(previous, c) + glyph->advance) * scale;
            previous = c;
        }
    }
    // The last line has no newline to record its width, so it is compared here.
    return {std::max(widest, width), static_cast<float>(lines) * LineHeight(size)};
}

// `at` must lie inside the text. Each call moves it on by at least one byte, so a loop over
// malformed text still ends.
char32_t Font::NextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    // The lead byte's high bits give the number of bytes that follow, and its low bits start the
    // value. For E2 82 AC that is 2, then 0x82, then 0x20AC, the euro sign.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        // A stray continuation byte or an invalid lead is consumed alone and yields one
        // replacement character.
        return U'\uFFFD';
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed, so it starts the next character: C3
        // 41 gives a replacement character and then 'A'.
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) {
            return U'\uFFFD';
        }
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

}  // namespace kd
