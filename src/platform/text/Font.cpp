// FreeType and HarfBuzz handles of a font file, and the game's font family.
#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>  // hb_ot_font_set_funcs
#include <hb.h>

#include <atomic>   // std::atomic
#include <cstring>  // std::memcpy

#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// One FreeType library for the process; faces are used from the main thread only.
FT_Library SharedLibrary() {
    // Initialised once, on the first load. A failure is remembered as null, so it is logged once
    // and each later load fails without another try.
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) {
            Log::Error("Font | Load | FreeType failed to initialise");
            return static_cast<FT_Library>(nullptr);
        }
        return created;
    }();
    return library;
}

// The first font gets 1, and each further one the next number; the increment is atomic, so two
// fonts built at once cannot share an id.
std::atomic<std::uint32_t> nextFontId{1};

// Far above any glyph a label draws; a broken or hostile font file can describe a glyph of tens of
// thousands of pixels a side, whose bitmap would take gigabytes.
constexpr long MAX_GLYPH_SIDE = 1024;

// The glyph's outline, once rendered, fits MAX_GLYPH_SIDE (an outline's box is in 1/64 pixel).
bool OutlineFits(FT_GlyphSlot glyph) {
    if (glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return true;
    }
    FT_BBox box{};
    FT_Outline_Get_CBox(&glyph->outline, &box);
    const auto side = [](FT_Pos low, FT_Pos high) { return high / 64 - low / 64; };
    return side(box.xMin, box.xMax) < MAX_GLYPH_SIDE && side(box.yMin, box.yMax) < MAX_GLYPH_SIDE;
}

}  // namespace

// Owns both views of one font file: FreeType's for drawing glyphs and HarfBuzz's for shaping.
// Either may still be null, which lets Font::Load give up halfway and leave the release to the
// destructor.
struct Font::Handles {
    FT_Face face = nullptr;
    hb_face_t* shapingFace = nullptr;
    // The pixel size FreeType is set to, so that rasterising a run does not reset it per glyph.
    mutable int ftPixelSize = 0;

    ~Handles() {
        if (shapingFace != nullptr) {
            hb_face_destroy(shapingFace);
        }
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }

    bool SetPixelSize(int pixelSize) const {
        if (ftPixelSize == pixelSize) {
            return true;
        }
        // A width of 0 means the same as the height. The size is remembered only after success, so
        // a refused size is tried again next time.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            return false;
        }
        ftPixelSize = pixelSize;
        return true;
    }
};

Font::Font(std::string path, std::unique_ptr<Handles> handles)
    : path_(std::move(path)), id_(nextFontId.fetch_add(1)), handles_(std::move(handles)) {}

Font::~Font() {
    // This body runs before the members are destroyed, so the shaping face is still held by
    // `handles_` while its fonts are released.
    for (auto& [size, font] : shapingFonts_) {
        hb_font_destroy(font);
    }
}

// The file is opened twice, once by each library. Returns null when either cannot open it; what
// was already opened is then released through `handles`.
std::unique_ptr<Font> Font::Load(const std::string& path) {
    FT_Library library = SharedLibrary();
    if (library == nullptr) {
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    if (FT_New_Face(library, path.c_str(), 0, &handles->face) != 0) {
        Log::Error("Font | Load | cannot open font file " + path);
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (blob == nullptr) {
        Log::Error("Font | Load | cannot read font file " + path);
        return nullptr;
    }
    handles->shapingFace = hb_face_create(blob, 0);
    // The face keeps its own reference to the blob, so this drops only the local one.
    hb_blob_destroy(blob);
    return std::unique_ptr<Font>(new Font(path, std::move(handles)));
}

std::uint32_t Font::GlyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(handles_->face, codePoint);
}

// Makes one HarfBuzz font per pixel size and keeps it until this object dies. The caller borrows
// the pointer and must not destroy it.
hb_font_t* Font::ShapingFont(int pixelSize) const {
    auto found = shapingFonts_.find(pixelSize);
    if (found != shapingFonts_.end()) {
        return found->second;
    }
    hb_font_t* font = hb_font_create(handles_->shapingFace);
    hb_ot_font_set_funcs(font);
    // HarfBuzz works in whole numbers, so the scale is given in 64ths of a pixel: size 20 becomes
    // 1280. Results must be divided by 64 to get pixels, as Metrics does.
    hb_font_set_scale(font, pixelSize * 64, pixelSize * 64);
    shapingFonts_.emplace(pixelSize, font);
    return font;
}

FontMetrics Font::Metrics(int pixelSize) const {
    hb_font_extents_t extents{};
    hb_font_get_h_extents(ShapingFont(pixelSize), &extents);
    // An ascender of 1368 units, for example, is 21.375 pixels. The descender is normally
    // negative, as it lies below the baseline.
    return FontMetrics{static_cast<float>(extents.ascender) / 64.0F,
                       static_cast<float>(extents.descender) / 64.0F,
                       static_cast<float>(extents.line_gap) / 64.0F};
}

GlyphBitmap Font::Rasterize(std::uint32_t glyphId, int pixelSize) const {
    GlyphBitmap bitmap;
    FT_Face face = handles_->face;
    const auto refuse = [&](const std::string& why) {
        Log::Warning("Font | Rasterize | glyph " + std::to_string(glyphId) + " of " + path_ + " " +
                     why);
        return bitmap;
    };
    if (!handles_->SetPixelSize(pixelSize) || FT_Load_Glyph(face, glyphId, FT_LOAD_DEFAULT) != 0) {
        return refuse("failed");
    }
    if (!OutlineFits(face->glyph)) {
        return refuse("is larger than " + std::to_string(MAX_GLYPH_SIDE) + " px");
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return refuse("failed");
    }
    const FT_Bitmap& source = face->glyph->bitmap;
    // Rows are copied top down: a bitmap stored bottom up (negative pitch) is left out.
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY || source.width == 0 || source.rows == 0 ||
        source.pitch < static_cast<int>(source.width) || source.width > MAX_GLYPH_SIDE ||
        source.rows > MAX_GLYPH_SIDE) {
        return bitmap;
    }
    bitmap.width = static_cast<int>(source.width);
    bitmap.height = static_cast<int>(source.rows);
    bitmap.bearingX = face->glyph->bitmap_left;
    bitmap.bearingY = face->glyph->bitmap_top;
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int row = 0; row < bitmap.height; ++row) {
        const unsigned char* line = source.buffer + static_cast<std::ptrdiff_t>(row) * source.pitch;
        std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.width, line,
                    static_cast<std::size_t>(bitmap.width));
    }
    return bitmap;
}

std::shared_ptr<FontFamily> FontFamily::LoadDefault(const std::string& fontDirectory) {
    auto family = std::make_shared<FontFamily>("NotoSans");
    const auto add = [&](FontStyle style, const char* file) {
        // A file that fails to load is skipped, so the family is returned even if it has fewer
        // faces or none.
        auto font = Font::Load(fontDirectory + "/" + file);
        if (font) {
            family->AddFace(style, std::move(font));
        }
    };
    // The order of these calls is the search order of FaceFor: a character found in both files of
    // a style is taken from the first.
    add(FontStyle::Regular, "NotoSans-Regular.ttf");
    add(FontStyle::Regular, "NotoSansArabic-Regular.ttf");
    add(FontStyle::Bold, "NotoSans-Bold.ttf");
    add(FontStyle::Bold, "NotoSansArabic-Bold.ttf");
    if (family->Empty()) {
        Log::Error("FontFamily | LoadDefault | no regular face in " + fontDirectory);
    }
    return family;
}

void FontFamily::AddFace(FontStyle style, std::unique_ptr<Font> font) {
    if (font) {
        faces_[style == FontStyle::Bold ? 1 : 0].push_back(std::move(font));
    }
}

const std::vector<std::unique_ptr<Font>>& FontFamily::Faces(FontStyle style) const {
    // The fallback is for the style as a whole: regular faces stand in only when no bold face was
    // loaded, not for single characters that the bold ones lack.
    if (style == FontStyle::Bold && !faces_[1].empty()) {
        return faces_[1];
    }
    return faces_[0];
}

// The family keeps ownership of the face returned. Null means that there is no face to use at all,
// not that the character is missing.
const Font* FontFamily::FaceFor(char32_t codePoint, FontStyle style) const {
    const auto& chain = Faces(style);
    if (chain.empty()) {
        return nullptr;
    }
    for (const auto& face : chain) {
        if (face->HasGlyph(codePoint)) {
            return face.get();
        }
    }
    // No face has the character, so the first one is returned and the caller still has a font to
    // work with.
    return chain.front().get();
}

}  // namespace velmora
