/*
 * Loads a font with FreeType and turns UTF-8 text into positioned glyphs, textured quads, vector
 * outlines or pixels. Text goes to FontEngine::layoutOf(), which returns a cached layout or has
 * build() make one: build() splits lines, shapeLine() orders and shapes them, and glyph()
 * rasterizes into atlas pages. Drawing, measuring, images and outlines start from that layout, so
 * they agree on positions. Layouts bake in line height, letter spacing and alignment, hence the
 * setters empty the cache. Faces and pages are only added while an engine lives, so indices to
 * them stay valid.
 */
#include "ofTrueTypeFont.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "ofBaseTypes.h"
#include "ofCurrentRenderer.h"
#include "ofFileUtils.h"
#include "ofGlyphAtlasTexture.h"
#include "ofLog.h"
#include "ofRendererCore.h"
#include "ofUtf8.h"
#include "ofVertexRun.h"

namespace {

const char* const moduleName = "ofTrueTypeFont";

// A page holds this many pixels a side unless one glyph needs more.
constexpr int kPageSize = 1024;
// Blank pixels around each glyph, so linear filtering never reaches a neighbour.
constexpr int kPadding = 1;
// Strings up to this many bytes keep their layout between calls.
constexpr std::size_t kCachedTextBytes = 16 * 1024;
// Glyphs held by all cached layouts of one font before the cache starts over.
constexpr std::size_t kCachedGlyphs = 1 << 16;
// Fallback faces one font opens at most.
constexpr std::size_t kMaxFaces = 24;
// Tab stops every this many space advances.
constexpr int kTabSpaces = 4;

// One FreeType library for the process; fonts hold it while they live.
std::mutex libraryMutex;
std::shared_ptr<FT_LibraryRec_> sharedLibrary;
// While this is false, matchFamily() and matchCodePoint() return an empty path at once, and
// library() tries fontconfig again on its next call.
bool fontconfigReady = false;

// Starts FreeType on the first call and hands out the same library afterwards. Returns null when
// FreeType will not start; nothing is stored then, so the next call tries again. A fontconfig
// failure only costs family names and fallbacks: fonts from a file or from memory still load.
std::shared_ptr<FT_LibraryRec_> library() {
    std::lock_guard<std::mutex> lock(libraryMutex);
    if (!sharedLibrary) {
        FT_Library lib = nullptr;
        const FT_Error error = FT_Init_FreeType(&lib);
        if (error != 0) {
            ofLogError(moduleName) << "load(): FreeType could not start (error " << error << ")";
            return nullptr;
        }
        // The deleter runs when the last holder lets go, be it this variable or an engine.
        sharedLibrary = std::shared_ptr<FT_LibraryRec_>(lib, [](FT_Library l) { FT_Done_FreeType(l); });
    }
    if (!fontconfigReady) {
        fontconfigReady = FcInit() == FcTrue;
        if (!fontconfigReady) {
            ofLogWarning(moduleName) << "load(): fontconfig could not start; no family names nor fallbacks";
        }
    }
    return sharedLibrary;
}

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of a UTF-8 name would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Generic names stand for whatever font the system picks, so the matched font's own name cannot be
// expected to equal them. matchFamily() takes any match for these.
bool isGenericFamily(const std::string& family) {
    static const char* const generic[] = {"sans-serif", "sans",    "serif",     "monospace", "mono",
                                          "cursive",    "fantasy", "system-ui", "emoji"};
    const std::string l = lower(family);
    return std::any_of(std::begin(generic), std::end(generic), [&](const char* g) { return l == g; });
}

struct FontFile {
    std::string path;
    int index = 0;
};

// The file fontconfig gives for the family, or an empty path when no installed font
// carries that family (generic names always match).
FontFile matchFamily(const std::string& family) {
    FontFile found;
    if (!fontconfigReady) {
        return found;
    }
    // The name is read in fontconfig's syntax, so it may carry properties, as in "DejaVu
    // Sans:bold".
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pattern == nullptr) {
        return found;
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFontMatch gives the nearest font even when the family is not installed, so a match alone
    // proves nothing; its family names are compared below.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return found;
    }
    // Parsed afresh because the substitutions above add other families to the first pattern. For
    // "DejaVu Sans:bold" this yields "DejaVu Sans", the part to compare.
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    FcChar8* askedFamily = nullptr;
    std::string wanted = family;
    if (asked != nullptr && FcPatternGetString(asked, FC_FAMILY, 0, &askedFamily) == FcResultMatch) {
        wanted = reinterpret_cast<const char*>(askedFamily);
    }
    bool familyMatches = isGenericFamily(wanted);
    FcChar8* name = nullptr;
    // A font can list several family names, for instance in several languages; one that is equal
    // without regard to case is enough.
    for (int i = 0; !familyMatches && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        familyMatches = lower(reinterpret_cast<const char*>(name)) == lower(wanted);
    }
    if (asked != nullptr) {
        FcPatternDestroy(asked);
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The string belongs to the pattern, so it is copied before the pattern is destroyed. The
        // index picks one face of a collection file and stays 0 when the pattern gives none.
        found.path = reinterpret_cast<const char*>(file);
        found.index = index;
    }
    FcPatternDestroy(match);
    return found;
}

// The file of an installed scalable font that has the code point, if any.
FontFile matchCodePoint(char32_t codePoint) {
    FontFile found;
    if (!fontconfigReady) {
        return found;
    }
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, static_cast<FcChar32>(codePoint));
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(charset);
    if (match == nullptr) {
        return found;
    }
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The nearest match can still lack the character, so its own character set is asked. Without
    // this test faceFor() would open fonts that do not help.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, static_cast<FcChar32>(codePoint)) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found.path = reinterpret_cast<const char*>(file);
        found.index = index;
    }
    FcPatternDestroy(match);
    return found;
}

// stat follows symbolic links, so a link to a font counts, while a folder that happens to bear a
// family's name does not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Decides how load() treats a name with no file behind it: "fonts/title" or "Title.TTF" is
// reported as a missing file, while "DejaVu Sans" is looked up as a family.
bool looksLikeFontFile(const std::string& name) {
    const std::string l = lower(name);
    for (const char* ext : {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa", ".woff", ".woff2"}) {
        const std::size_t n = std::char_traits<char>::length(ext);
        if (l.size() >= n && l.compare(l.size() - n, n, ext) == 0) {
            return true;
        }
    }
    return name.find('/') != std::string::npos;
}

// Characters that must stay in the face of the one before them: shapeLine() uses this so that a
// change of face does not split a letter from its accent. Code points 0x200C, 0x200D and 0xFE00 to
// 0xFE0F are treated the same, whatever their category.
bool isMark(hb_unicode_funcs_t* funcs, char32_t c) {
    const hb_unicode_general_category_t cat = hb_unicode_general_category(funcs, c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || c == 0x200C || c == 0x200D ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

} // namespace

namespace of {
namespace priv {

// Drops only the process's own reference. Engines still alive keep the library until they are
// gone, and a later load starts a new one.
void shutdownTrueType() {
    std::lock_guard<std::mutex> lock(libraryMutex);
    sharedLibrary.reset();
}

// One opened font, sized to the engine's pixel size, with the HarfBuzz font made from it. The
// HarfBuzz font is destroyed before the FreeType face it reads from, and `memory` goes last, as a
// member, because FreeType reads those bytes for as long as the face is open. Either pointer can
// be null when opening stopped halfway.
struct FontFace {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    std::string path;
    std::vector<unsigned char> memory; // the bytes of a font loaded from memory
    bool damageLogged = false;         // a glyph that would not load was reported

    ~FontFace() {
        if (hb != nullptr) {
            hb_font_destroy(hb);
        }
        if (ft != nullptr) {
            FT_Done_Face(ft);
        }
    }
};

// Where a glyph's lit pixels lie in the atlas and how they sit around a pen position. Page -1 also
// stands for a glyph that failed to load, so build() skips it like a blank one and it is not tried
// again.
struct AtlasGlyph {
    int page = -1;                  // -1: nothing lit
    int x = 0, y = 0, w = 0, h = 0; // in the page
    int left = 0, top = 0;          // of the lit pixels from the glyph's origin, y down
};

// One texture's worth of glyphs, with one coverage byte a pixel, row after row. Glyphs fill
// shelves from left to right, and a new shelf starts under the tallest glyph of the previous one.
// The coverage stays in memory after an upload, since image() reads it.
struct AtlasPage {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int dirtyBegin = 0, dirtyEnd = 0; // rows not yet in the texture
    GlyphAtlasTexture texture;
};

// One glyph ready to draw. x0 to y1 are pixels from the text's origin, y down, with x1 and y1 just
// past the last pixel; u0 to v1 are the same corners as fractions of the page.
struct Quad {
    int page;
    int ax, ay; // the glyph's corner in its page
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// The quads of one atlas page: a stretch of the layout's quads, which are sorted by page.
struct PageRun {
    int page = 0;
    std::size_t firstQuad = 0, quads = 0;
};

// What build() makes of a text under one setting of spacing and alignment. `quads`, `positions`
// and `texCoords` run in step, four corners to a quad, so a run's firstQuad times 4 finds its
// corners.
struct Layout {
    std::vector<ofTrueTypeFont::Glyph> glyphs;
    std::vector<Quad> quads;
    std::vector<PageRun> runs;
    // Four corners a quad: positions where the text was last drawn, texture coordinates.
    std::vector<ofVec3f> positions;
    std::vector<ofVec2f> texCoords;
    bool hasBox = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0; // lit pixels from the origin
    float advance = 0;
    // NaN compares unequal to everything, so place() fills the positions on the first draw after a
    // build.
    float builtX = std::numeric_limits<float>::quiet_NaN();
    float builtY = std::numeric_limits<float>::quiet_NaN();
};

// Everything behind one loaded font. faces[0] is the font itself and must exist before anything is
// shaped; the faces after it are fallbacks, opened as text needs them. `lib` is declared first and
// so destroyed last, after the faces that depend on it.
class FontEngine {
public:
    std::shared_ptr<FT_LibraryRec_> lib;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::unordered_map<char32_t, int> fallbackOf; // code point -> face, -1 for none
    // Keyed by path, '#' and the index in the file. Holds -1 for a file that would not open, so
    // that it is neither tried nor logged again.
    std::unordered_map<std::string, int> faceOfPath;
    // The key has the face index in the upper 32 bits and the glyph index in the lower: glyph 36
    // of face 1 is 4294967332.
    std::unordered_map<std::uint64_t, AtlasGlyph> atlasGlyphs;
    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::unordered_map<std::string, std::unique_ptr<Layout>> cache;
    std::size_t cachedGlyphs = 0;
    // Holds the last text that was too long to cache; the next such text overwrites it.
    Layout scratchLayout;
    hb_buffer_t* buffer = nullptr;
    hb_unicode_funcs_t* unicode = nullptr;

    int size = 0;
    bool antialiased = true;
    float ascender = 0, descender = 0, fontLineHeight = 0, lineHeight = 0;
    float letterSpacing = 1.f;
    ofTextAlignment alignment = OF_TEXT_ALIGN_LEFT;
    float spaceAdvance = 0;

    // Scratch of one line.
    std::vector<std::uint32_t> cps;
    std::vector<std::size_t> offsets;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<int> faceOf;
    std::vector<hb_script_t> scripts;
    // Not tied to one line: the quad indices shared by all layouts, grown by build() and read by
    // draw().
    std::vector<std::uint32_t> indices;

    FontEngine() {
        buffer = hb_buffer_create();
        unicode = hb_unicode_funcs_get_default();
    }
    // The faces must close while `lib` still holds the library. The default Unicode functions
    // belong to HarfBuzz and are not destroyed here.
    ~FontEngine() {
        cache.clear();
        pages.clear();
        faces.clear();
        hb_buffer_destroy(buffer);
    }

    // Opens a face from memory when `data` is set, else from the path, and sizes it. Returns null
    // after a logged error, and the FontFace then closes whatever was opened. `operation` only
    // starts the log messages.
    std::unique_ptr<FontFace> openFace(const std::string& path, int index, const unsigned char* data,
                                       std::size_t bytes, const char* operation) {
        auto face = std::make_unique<FontFace>();
        FT_Error error = 0;
        if (data != nullptr) {
            // FreeType does not copy the bytes of a memory font, so the face keeps its own and the
            // caller may free the originals.
            face->memory.assign(data, data + bytes);
            error = FT_New_Memory_Face(lib.get(), face->memory.data(),
                                       static_cast<FT_Long>(face->memory.size()), index, &face->ft);
        } else {
            error = FT_New_Face(lib.get(), path.c_str(), index, &face->ft);
        }
        const std::string what =
            data != nullptr ? std::string("the font data in memory") : "\"" + path + "\"";
        if (error != 0 || face->ft == nullptr) {
            face->ft = nullptr;
            ofLogError(moduleName) << operation << ": " << what << " is not a font FreeType can read (error "
                                   << error << ")";
            return nullptr;
        }
        if (!FT_IS_SCALABLE(face->ft)) {
            ofLogError(moduleName) << operation << ": " << what
                                   << " has no outlines, only fixed bitmap sizes";
            return nullptr;
        }
        // A width of 0 means the same as the height. The size is set before the HarfBuzz font is
        // created below, because that takes its scale from the face at that moment.
        error = FT_Set_Pixel_Sizes(face->ft, 0, static_cast<FT_UInt>(size));
        if (error != 0) {
            ofLogError(moduleName) << operation << ": " << what << " cannot be sized to " << size
                                   << " px (error " << error << ")";
            return nullptr;
        }
        if (!glyphTableReads(face->ft, what, operation)) {
            return nullptr;
        }
        face->hb = hb_ft_font_create_referenced(face->ft);
        face->path = path;
        return face;
    }

    // FreeType opens a face whose glyph table is damaged and fails only on its glyphs:
    // a sample of them (common letters, then indices spread over the table) must load,
    // and the letters must have ink.
    static bool glyphTableReads(FT_Face ft, const std::string& what, const char* operation) {
        // Logs and returns true when the glyph does not load or, for a letter, loads with no
        // points. A letter of 0 marks a sample taken by index, where an empty outline is fine, as
        // for a space.
        auto fails = [&](FT_UInt index, char32_t letter) {
            const FT_Error error = FT_Load_Glyph(ft, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
            const bool empty = error == 0 && letter != 0 && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
                               ft->glyph->outline.n_points == 0;
            if (error == 0 && !empty) {
                return false;
            }
            ofLogError(moduleName) << operation << ": the glyph table of " << what << " is damaged: glyph "
                                   << index
                                   << (error != 0
                                           ? " does not load (FreeType error " + std::to_string(error) + ")"
                                           : std::string(" of the letter '") + static_cast<char>(letter) +
                                                 "' has no outline")
                                   << "; the font is not loaded";
            return true;
        };
        for (char32_t letter : {U'A', U'H', U'a', U'n', U'o', U'0'}) {
            const FT_UInt index = FT_Get_Char_Index(ft, letter);
            // Index 0 means the font lacks the letter, which is no damage: a font of symbols
            // passes.
            if (index != 0 && fails(index, letter)) {
                return false;
            }
        }
        const FT_Long count = ft->num_glyphs;
        for (FT_Long i = 0; i < 16 && i < count; ++i) {
            // Spreads up to 16 samples over the table: with 160 glyphs it tests 0, 10, 20 and so
            // on up to 150. With fewer than 16 glyphs some indices repeat.
            if (fails(static_cast<FT_UInt>(i * count / 16), 0)) {
                return false;
            }
        }
        return true;
    }

    // A glyph that would not load once the font is in use: said once per face.
    void glyphFailed(int faceIndex, std::uint32_t glyphIndex, FT_Error error) {
        FontFace& face = *faces[static_cast<std::size_t>(faceIndex)];
        if (face.damageLogged) {
            return;
        }
        face.damageLogged = true;
        ofLogError(moduleName) << "glyph " << glyphIndex << " of "
                               << (face.path.empty() ? std::string("the font data in memory")
                                                     : "\"" + face.path + "\"")
                               << " does not load (FreeType error " << error
                               << "): its glyph table is damaged; such glyphs are left out";
    }

    void setMetrics() {
        // FreeType gives these in 64ths of a pixel, so 1216 becomes 19 px. The descender is
        // normally negative, as it lies below the baseline.
        const FT_Size_Metrics& m = faces[0]->ft->size->metrics;
        ascender = static_cast<float>(m.ascender) / 64.f;
        descender = static_cast<float>(m.descender) / 64.f;
        fontLineHeight = static_cast<float>(m.height) / 64.f;
        // A font may declare no line height; 1.2 times the size stands in, 24 px at size 20.
        if (fontLineHeight <= 0) {
            fontLineHeight = static_cast<float>(size) * 1.2f;
        }
        lineHeight = fontLineHeight;
        hb_position_t advance = 0;
        hb_codepoint_t space = 0;
        if (hb_font_get_nominal_glyph(faces[0]->hb, ' ', &space)) {
            advance = hb_font_get_glyph_h_advance(faces[0]->hb, space);
        }
        // Must stay above 0, because shapeLine() divides by the tab stop made from it. Without a
        // usable space glyph, a third of the size is taken.
        spaceAdvance = advance > 0 ? static_cast<float>(advance) / 64.f : static_cast<float>(size) / 3.f;
    }

    // Drops the layouts but not the atlas glyphs, whose pixels do not depend on spacing or
    // alignment. References that layoutOf() returned to cached layouts are dead after this.
    void clearCache() {
        cache.clear();
        cachedGlyphs = 0;
    }

    // The face that shows the code point: the font's own, else a fallback, else -1.
    int faceFor(char32_t c) {
        // FreeType answers 0 for a character the face lacks. The font's own glyph wins, so
        // fallbacks are looked at only after this.
        if (FT_Get_Char_Index(faces[0]->ft, c) != 0) {
            return 0;
        }
        auto known = fallbackOf.find(c);
        if (known != fallbackOf.end()) {
            return known->second;
        }
        int found = -1;
        // Fallbacks already open are asked before fontconfig, so a new file is opened only for a
        // character that none of them has.
        for (std::size_t i = 1; i < faces.size() && found < 0; ++i) {
            if (FT_Get_Char_Index(faces[i]->ft, c) != 0) {
                found = static_cast<int>(i);
            }
        }
        if (found < 0 && faces.size() < kMaxFaces) {
            const FontFile file = matchCodePoint(c);
            if (!file.path.empty()) {
                const std::string key = file.path + "#" + std::to_string(file.index);
                auto open = faceOfPath.find(key);
                if (open == faceOfPath.end()) {
                    std::unique_ptr<FontFace> face = openFace(file.path, file.index, nullptr, 0, "fallback");
                    // The index the new face is about to get from push_back, or -1 to remember the
                    // failure under this key.
                    const int index = face ? static_cast<int>(faces.size()) : -1;
                    if (face) {
                        faces.push_back(std::move(face));
                    }
                    open = faceOfPath.emplace(key, index).first;
                }
                // The file may be one opened earlier, even faces[0], and already found to lack the
                // character, so the face itself is asked.
                if (open->second >= 0 &&
                    FT_Get_Char_Index(faces[static_cast<std::size_t>(open->second)]->ft, c) != 0) {
                    found = open->second;
                }
            }
        }
        // Failures are stored as well, so a character that no font has is searched for once.
        fallbackOf.emplace(c, found);
        return found;
    }

    // Finds room for a glyph of w by h pixels plus its padding and sets `page` to the index. Only
    // the last page is tried before a new one is made. Nothing is reserved here: the caller writes
    // at the shelf position and then advances shelfX and shelfHeight itself.
    AtlasPage& pageFor(int w, int h, int& page) {
        const int needW = w + 2 * kPadding;
        const int needH = h + 2 * kPadding;
        if (!pages.empty()) {
            AtlasPage& last = *pages.back();
            // The shelf is full, so go down by the height of its tallest glyph. With width 1024
            // and shelfX 1010, a padded glyph 20 wide starts the next shelf at x 0.
            if (last.shelfX + needW > last.width) {
                last.shelfY += last.shelfHeight;
                last.shelfX = 0;
                last.shelfHeight = 0;
            }
            if (last.shelfX + needW <= last.width && last.shelfY + needH <= last.height) {
                page = static_cast<int>(pages.size()) - 1;
                return last;
            }
        }
        auto fresh = std::make_unique<AtlasPage>();
        fresh->width = kPageSize;
        fresh->height = kPageSize;
        // Doubles until the glyph fits: a padded width of 1500 gets a page 2048 wide.
        while (fresh->width < needW) {
            fresh->width *= 2;
        }
        while (fresh->height < needH) {
            fresh->height *= 2;
        }
        fresh->coverage.assign(
            static_cast<std::size_t>(fresh->width) * static_cast<std::size_t>(fresh->height), 0);
        // The whole new page counts as unsent, so the first upload covers its blank rows too.
        fresh->dirtyBegin = 0;
        fresh->dirtyEnd = fresh->height;
        pages.push_back(std::move(fresh));
        page = static_cast<int>(pages.size()) - 1;
        return *pages.back();
    }

    // Returns the glyph's place in the atlas, rasterizing it on first use. The reference stays
    // valid as more glyphs are added, since an unordered_map does not move its elements when it
    // grows.
    const AtlasGlyph& glyph(int faceIndex, std::uint32_t glyphIndex) {
        const std::uint64_t key = (static_cast<std::uint64_t>(faceIndex) << 32) | glyphIndex;
        auto found = atlasGlyphs.find(key);
        if (found != atlasGlyphs.end()) {
            return found->second;
        }
        AtlasGlyph entry;
        FT_Face ft = faces[static_cast<std::size_t>(faceIndex)]->ft;
        // The mono target hints outlines for black and white, to go with the mono render mode
        // below.
        const FT_Int32 loadFlags = antialiased ? FT_LOAD_DEFAULT : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
        FT_Error error = FT_Load_Glyph(ft, glyphIndex, loadFlags);
        if (error == 0) {
            error = FT_Render_Glyph(ft->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
        }
        if (error != 0) {
            glyphFailed(faceIndex, glyphIndex, error);
        } else {
            const FT_Bitmap& bitmap = ft->glyph->bitmap;
            const int bw = static_cast<int>(bitmap.width);
            const int bh = static_cast<int>(bitmap.rows);
            // Coverage of one bitmap pixel, 0 to 255. Mono bitmaps pack eight pixels to a byte,
            // highest bit first: x = 10 reads bit 0x20 of byte 1. A format other than mono or gray
            // counts as blank.
            auto value = [&](int x, int y) -> unsigned char {
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                }
                return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : 0;
            };
            // Only the lit pixels: measuring is exact, and the quad covers nothing blank.
            int x0 = bw, y0 = bh, x1 = -1, y1 = -1;
            for (int y = 0; y < bh; ++y) {
                for (int x = 0; x < bw; ++x) {
                    if (value(x, y) != 0) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
                }
            }
            // x1 is still -1 when nothing was lit, as for a space; such a glyph takes no room in
            // the atlas.
            if (x1 >= 0) {
                entry.w = x1 - x0 + 1;
                entry.h = y1 - y0 + 1;
                entry.left = ft->glyph->bitmap_left + x0;
                // bitmap_top counts upwards from the baseline, entry.top downwards: with
                // bitmap_top 12 and one blank row above the ink, top is -12 + 1 = -11.
                entry.top = -ft->glyph->bitmap_top + y0;
                AtlasPage& page = pageFor(entry.w, entry.h, entry.page);
                entry.x = page.shelfX + kPadding;
                entry.y = page.shelfY + kPadding;
                page.shelfX += entry.w + 2 * kPadding;
                page.shelfHeight = std::max(page.shelfHeight, entry.h + 2 * kPadding);
                for (int y = 0; y < entry.h; ++y) {
                    unsigned char* dst =
                        page.coverage.data() +
                        static_cast<std::size_t>(entry.y + y) * static_cast<std::size_t>(page.width) +
                        static_cast<std::size_t>(entry.x);
                    for (int x = 0; x < entry.w; ++x) {
                        dst[x] = value(x0 + x, y0 + y);
                    }
                }
                // An empty range is replaced, not widened: after an upload it is 0 to 0, and a
                // minimum taken with that would send every row from the top of the page.
                if (page.dirtyBegin >= page.dirtyEnd) {
                    page.dirtyBegin = entry.y;
                    page.dirtyEnd = entry.y + entry.h;
                } else {
                    page.dirtyBegin = std::min(page.dirtyBegin, entry.y);
                    page.dirtyEnd = std::max(page.dirtyEnd, entry.y + entry.h);
                }
            }
        }
        return atlasGlyphs.emplace(key, entry).first->second;
    }

    // Shapes one line (cps/offsets hold it), appending its glyphs at pen positions from 0.
    // Returns the line's advance.
    float shapeLine(std::vector<ofTrueTypeFont::Glyph>& out, int line, float baseline) {
        const std::size_t n = cps.size();
        // An empty line, as between two line breaks, adds no glyph; build() still counts it, so
        // the next baseline moves down.
        if (n == 0) {
            return 0;
        }
        // From here the line is split into runs of one direction, face and script, the runs are
        // put in visual order, and each is shaped on its own.
        types.resize(n);
        brackets.resize(n);
        levels.resize(n);
        const auto* chars = reinterpret_cast<const FriBidiChar*>(cps.data());
        const auto len = static_cast<FriBidiStrIndex>(n);
        fribidi_get_bidi_types(chars, len, types.data());
        fribidi_get_bracket_types(chars, len, types.data(), brackets.data());
        // FRIBIDI_PAR_ON lets the first character with a strong direction decide the direction of
        // the line.
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction,
                                                levels.data()) == 0) {
            // When FriBidi fails, level 0 throughout makes the line run left to right, so the text
            // still shows.
            std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
        }

        faceOf.resize(n);
        scripts.resize(n);
        hb_script_t current = HB_SCRIPT_INVALID;
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = cps[i];
            if (i > 0 && isMark(unicode, c)) {
                faceOf[i] = faceOf[i - 1];
            } else {
                const int face = faceFor(c);
                faceOf[i] = face < 0 ? 0 : face; // nothing has it: the font's own box
            }
            hb_script_t script = hb_unicode_script(unicode, c);
            // Spaces, digits and punctuation have no script of their own and join the one before,
            // so "one, two" is not cut at the comma.
            if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN) {
                script = current;
            } else {
                current = script;
            }
            scripts[i] = script;
        }
        // Leading characters of no script of their own take the first script that follows.
        hb_script_t first = current == HB_SCRIPT_INVALID ? HB_SCRIPT_COMMON : HB_SCRIPT_INVALID;
        // When the line has no script at all, as in "123", `first` is HB_SCRIPT_COMMON from the
        // start and this search is skipped.
        for (std::size_t i = 0; i < n && first == HB_SCRIPT_INVALID; ++i) {
            if (scripts[i] != HB_SCRIPT_INVALID) {
                first = scripts[i];
            }
        }
        for (std::size_t i = 0; i < n && scripts[i] == HB_SCRIPT_INVALID; ++i) {
            scripts[i] = first;
        }

        struct Run {
            std::size_t start, length;
            FriBidiLevel level;
        };
        std::vector<Run> runs;
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            // A run ends where level, face or script changes, because HarfBuzz shapes a buffer
            // with one font, one script and one direction.
            while (j < n && levels[j] == levels[i] && faceOf[j] == faceOf[i] && scripts[j] == scripts[i]) {
                ++j;
            }
            runs.push_back({i, j - i, levels[i]});
            i = j;
        }
        // Visual order: from the highest level down to the lowest odd one, reverse every
        // stretch of runs at that level or above.
        int highest = 0, lowestOdd = 127;
        for (const Run& r : runs) {
            highest = std::max<int>(highest, r.level);
            if (r.level % 2 == 1) {
                lowestOdd = std::min<int>(lowestOdd, r.level);
            }
        }
        // Take runs A to E with levels 0 1 2 1 0: level 2 reverses C alone, level 1 reverses B C
        // D, giving A D C B E. Only whole runs move here; the glyphs inside a right-to-left run
        // come from HarfBuzz already in visual order. With no odd level, lowestOdd stays at 127
        // and nothing moves.
        for (int level = highest; level >= lowestOdd && level > 0; --level) {
            for (std::size_t i = 0; i < runs.size();) {
                if (runs[i].level < level) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < runs.size() && runs[j].level >= level) {
                    ++j;
                }
                std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                             runs.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        }

        float pen = 0;
        for (const Run& run : runs) {
            hb_buffer_clear_contents(buffer);
            // The whole line goes in as context with only the run marked for shaping, so letters
            // at its edges can take their joined forms. Clusters come back as indices into cps,
            // not into the run.
            hb_buffer_add_codepoints(buffer, cps.data(), static_cast<int>(n),
                                     static_cast<unsigned int>(run.start), static_cast<int>(run.length));
            hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, scripts[run.start]);
            hb_buffer_set_language(buffer, hb_language_get_default());
            // Characters of one grapheme share a cluster and clusters stay in order, so a glyph
            // maps back to the start of what the reader sees as one character.
            hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
            FontFace& face = *faces[static_cast<std::size_t>(faceOf[run.start])];
            hb_shape(face.hb, buffer, nullptr, 0);
            unsigned int count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned int g = 0; g < count; ++g) {
                const std::size_t ci = std::min<std::size_t>(info[g].cluster, n - 1);
                // From 64ths of a pixel to pixels, then the spacing factor: an advance of 640 at
                // spacing 1.5 moves the pen 15 px.
                float advance = static_cast<float>(pos[g].x_advance) / 64.f * letterSpacing;
                ofTrueTypeFont::Glyph glyph;
                glyph.glyphIndex = info[g].codepoint;
                if (cps[ci] == '\t') {
                    const float stop = spaceAdvance * kTabSpaces;
                    // Goes to the next stop, beyond the one the pen may stand on, and ignores
                    // letter spacing. With a space of 5 px the stops are 20 apart: from pen 23 the
                    // advance is 17, from pen 20 it is 20.
                    advance = (std::floor(pen / stop) + 1) * stop - pen;
                    // Fonts have no glyph for a tab; their box must not show.
                    hb_codepoint_t space = 0;
                    glyph.glyphIndex = hb_font_get_nominal_glyph(face.hb, ' ', &space) ? space : 0;
                }
                glyph.face = faceOf[run.start];
                // Turns the index within the line into a byte offset in the whole text; the two
                // differ after earlier lines, dropped '\r' and characters of several bytes.
                glyph.cluster = offsets[ci];
                glyph.x = pen + static_cast<float>(pos[g].x_offset) / 64.f;
                // HarfBuzz offsets point up while the layout's y points down, hence the minus.
                glyph.y = baseline - static_cast<float>(pos[g].y_offset) / 64.f;
                glyph.advance = advance;
                glyph.line = line;
                out.push_back(glyph);
                pen += advance;
            }
        }
        return pen;
    }

    // Fills `layout` in three steps: lines are decoded and shaped, glyphs become quads, and the
    // quads are sorted by page and given their corners. The fields are reset first because
    // scratchLayout comes here again with its old contents.
    void build(const std::string& text, Layout& layout, const char* operation) {
        layout.glyphs.clear();
        layout.quads.clear();
        layout.runs.clear();
        layout.hasBox = false;
        layout.advance = 0;
        layout.builtX = layout.builtY = std::numeric_limits<float>::quiet_NaN();
        std::size_t invalid = 0;
        int line = 0;
        std::size_t i = 0;
        // The test is <= and not <, so that empty text, and text ending in a line break, still
        // gets its last, empty line.
        while (i <= text.size()) {
            cps.clear();
            offsets.clear();
            bool ended = false;
            while (i < text.size()) {
                const std::size_t at = i;
                char32_t c = of::priv::decodeUtf8(text, i);
                // A replacement character that the text spells out in its own three bytes is
                // valid; one that comes back for other bytes marks bad input.
                if (c == of::priv::replacementCharacter &&
                    !(i - at == 3 && text.compare(at, 3, "\xEF\xBF\xBD") == 0)) {
                    ++invalid;
                }
                if (c == '\n') {
                    ended = true;
                    break;
                }
                // Dropped, so that \r\n breaks the line once and leaves no glyph behind.
                if (c == '\r') {
                    continue;
                }
                if (c < 0x20 && c != '\t') {
                    c = ' ';
                }
                cps.push_back(static_cast<std::uint32_t>(c));
                offsets.push_back(at);
            }
            const std::size_t first = layout.glyphs.size();
            const float width = shapeLine(layout.glyphs, line, static_cast<float>(line) * lineHeight);
            layout.advance = std::max(layout.advance, width);
            const float shift = alignment == OF_TEXT_ALIGN_CENTER  ? -width / 2.f
                                : alignment == OF_TEXT_ALIGN_RIGHT ? -width
                                                                   : 0.f;
            for (std::size_t g = first; g < layout.glyphs.size(); ++g) {
                layout.glyphs[g].x += shift;
            }
            ++line;
            if (!ended) {
                break;
            }
        }
        if (invalid > 0) {
            ofLogWarning(moduleName) << operation << ": " << invalid
                                     << " byte(s) of the text are not valid UTF-8; shown as U+FFFD";
        }
        for (const ofTrueTypeFont::Glyph& g : layout.glyphs) {
            // May rasterize a new glyph and add a page, which is why the page is looked up after
            // this call.
            const AtlasGlyph& a = glyph(g.face, g.glyphIndex);
            if (a.page < 0) {
                continue;
            }
            const AtlasPage& page = *pages[static_cast<std::size_t>(a.page)];
            Quad q;
            q.page = a.page;
            q.ax = a.x;
            q.ay = a.y;
            // Glyphs snap to whole pixels from the origin, which keeps their bitmaps sharp when
            // the text is drawn at whole coordinates. With g.x 10.4 and left 1 the quad starts at
            // 11.
            q.x0 = std::round(g.x) + static_cast<float>(a.left);
            q.y0 = std::round(g.y) + static_cast<float>(a.top);
            q.x1 = q.x0 + static_cast<float>(a.w);
            q.y1 = q.y0 + static_cast<float>(a.h);
            // A page never changes its size, so these fractions stay true when later glyphs join
            // it.
            q.u0 = static_cast<float>(a.x) / static_cast<float>(page.width);
            q.v0 = static_cast<float>(a.y) / static_cast<float>(page.height);
            q.u1 = static_cast<float>(a.x + a.w) / static_cast<float>(page.width);
            q.v1 = static_cast<float>(a.y + a.h) / static_cast<float>(page.height);
            if (!layout.hasBox) {
                layout.minX = q.x0;
                layout.minY = q.y0;
                layout.maxX = q.x1;
                layout.maxY = q.y1;
                layout.hasBox = true;
            } else {
                layout.minX = std::min(layout.minX, q.x0);
                layout.minY = std::min(layout.minY, q.y0);
                layout.maxX = std::max(layout.maxX, q.x1);
                layout.maxY = std::max(layout.maxY, q.y1);
            }
            layout.quads.push_back(q);
        }
        // Sorting by page gives draw() one run per texture. The sort is stable to keep the
        // layout's order within a page, and with it the order in which overlapping glyphs blend.
        std::stable_sort(layout.quads.begin(), layout.quads.end(),
                         [](const Quad& a, const Quad& b) { return a.page < b.page; });
        const std::size_t n = layout.quads.size();
        layout.positions.assign(n * 4, ofVec3f());
        layout.texCoords.resize(n * 4);
        for (std::size_t i = 0; i < n; ++i) {
            const Quad& q = layout.quads[i];
            // Quads on pages 0, 0, 0, 1 give the runs {0, 0, 3} and {1, 3, 1}.
            if (layout.runs.empty() || layout.runs.back().page != q.page) {
                layout.runs.push_back({q.page, i, 0});
            }
            ++layout.runs.back().quads;
            ofVec2f* uv = &layout.texCoords[i * 4];
            uv[0] = ofVec2f(q.u0, q.v0);
            uv[1] = ofVec2f(q.u1, q.v0);
            uv[2] = ofVec2f(q.u1, q.v1);
            uv[3] = ofVec2f(q.u0, q.v1);
        }
        of::priv::growQuadIndices(indices, n);
    }

    // Returns the layout of the text, building it if needed. The reference is good until the next
    // call, which may empty the cache or reuse scratchLayout, or until a setter clears the cache.
    Layout& layoutOf(const std::string& text, const char* operation) {
        if (text.size() > kCachedTextBytes) {
            build(text, scratchLayout, operation);
            return scratchLayout;
        }
        auto found = cache.find(text);
        if (found != cache.end()) {
            return *found->second;
        }
        // Checked before the new layout goes in, so the one returned is not cleared here. The
        // total can therefore pass the limit by one text.
        if (cachedGlyphs > kCachedGlyphs) {
            clearCache();
        }
        auto layout = std::make_unique<Layout>();
        build(text, *layout, operation);
        // The extra 1 makes texts without glyphs count too; otherwise they could pile up without
        // ever reaching the limit.
        cachedGlyphs += layout->glyphs.size() + 1;
        return *cache.emplace(text, std::move(layout)).first->second;
    }

    // The text's coverage over white, in RGBA pixels of its box, glyphs composited as alpha
    // blending lays them over each other. False after a log entry when there is nothing, or
    // too much, to make.
    bool image(const std::string& text, const char* operation, ofPixels& out) {
        const Layout& layout = layoutOf(text, operation);
        if (!layout.hasBox) {
            if (text.empty()) {
                ofLogWarning(moduleName) << operation << ": the text is empty; no image made";
            } else {
                ofLogWarning(moduleName)
                    << operation << ": \"" << text.substr(0, 32) << "\" lights no pixel; no image made";
            }
            return false;
        }
        // Compared before rounding, which is undefined beyond the integers' range.
        const double fw = static_cast<double>(layout.maxX) - layout.minX;
        const double fh = static_cast<double>(layout.maxY) - layout.minY;
        // Written as a negated <= so that NaN is refused as well.
        if (!(fw <= ofTrueTypeFont::maxStringImageSide && fh <= ofTrueTypeFont::maxStringImageSide)) {
            ofLogError(moduleName) << operation << ": the text's image would be " << fw << " x " << fh
                                   << " pixels, more than " << ofTrueTypeFont::maxStringImageSide
                                   << " a side; no image made";
            return false;
        }
        // Quad corners are whole numbers, so the rounding loses nothing and only converts the
        // type.
        const long long w = std::llround(fw);
        const long long h = std::llround(fh);
        const std::string problem = of::priv::pixelSizeProblem(w, h, 4, 1);
        if (!problem.empty()) {
            ofLogError(moduleName) << operation << ": the text's image: " << problem << "; no image made";
            return false;
        }
        out.allocateForOverwrite(static_cast<int>(w), static_cast<int>(h), 4);
        unsigned char* data = out.getData();
        for (std::size_t i = 0, n = static_cast<std::size_t>(w * h); i < n; ++i) {
            // White even where alpha is 0, so that filtering the image does not mix a dark fringe
            // into the glyph edges.
            data[i * 4] = data[i * 4 + 1] = data[i * 4 + 2] = 255;
            data[i * 4 + 3] = 0;
        }
        for (const Quad& q : layout.quads) {
            const AtlasPage& page = *pages[static_cast<std::size_t>(q.page)];
            const int qw = static_cast<int>(q.x1 - q.x0), qh = static_cast<int>(q.y1 - q.y0);
            // The corner of the box becomes pixel 0, 0: with minX -3, a quad at x0 5 starts in
            // column 8.
            const int dx = static_cast<int>(q.x0 - layout.minX), dy = static_cast<int>(q.y0 - layout.minY);
            for (int row = 0; row < qh; ++row) {
                const unsigned char* src =
                    page.coverage.data() +
                    static_cast<std::size_t>(q.ay + row) * static_cast<std::size_t>(page.width) +
                    static_cast<std::size_t>(q.ax);
                // The + 3 steps to the alpha byte, the only one the glyphs change.
                unsigned char* dst = data +
                                     (static_cast<std::size_t>(dy + row) * static_cast<std::size_t>(w) +
                                      static_cast<std::size_t>(dx)) *
                                         4 +
                                     3;
                for (int x = 0; x < qw; ++x, dst += 4) {
                    // a + b (1 - a), as blending lays a glyph over what is there
                    const int a = src[x], b = *dst;
                    *dst = static_cast<unsigned char>(a + (b * (255 - a) + 127) / 255);
                }
            }
        }
        return true;
    }

    // Rewrites the corners in place when the text moved since it was last drawn.
    static void place(Layout& layout, float x, float y) {
        // Cached text drawn at the same place frame after frame keeps its corners as they are.
        if (layout.builtX == x && layout.builtY == y) {
            return;
        }
        ofVec3f* p = layout.positions.data();
        for (const Quad& q : layout.quads) {
            const float x0 = x + q.x0, x1 = x + q.x1, y0 = y + q.y0, y1 = y + q.y1;
            p[0] = ofVec3f(x0, y0, 0);
            p[1] = ofVec3f(x1, y0, 0);
            p[2] = ofVec3f(x1, y1, 0);
            p[3] = ofVec3f(x0, y1, 0);
            p += 4;
        }
        layout.builtX = x;
        layout.builtY = y;
    }

    // Draws one batch per atlas page. The layout comes first because it may add glyphs to pages;
    // the rows they touched are then uploaded just before the page is used.
    void draw(const ofBaseRenderer& renderer, const std::string& text, float x, float y) {
        Layout& layout = layoutOf(text, "drawString()");
        if (layout.quads.empty()) {
            return;
        }
        place(layout, x, y);
        for (const PageRun& run : layout.runs) {
            AtlasPage& page = *pages[static_cast<std::size_t>(run.page)];
            unsigned int name = page.texture.name();
            if (name == 0 || page.dirtyBegin < page.dirtyEnd) {
                name = page.texture.update(page.coverage.data(), page.width, page.height, page.dirtyBegin,
                                           page.dirtyEnd);
                page.dirtyBegin = page.dirtyEnd = 0;
                if (name == 0) {
                    // Without a texture the glyphs of this page are left out, while the other
                    // pages still draw.
                    continue;
                }
            }
            ofVertexRun vr;
            vr.mode = OF_PRIMITIVE_TRIANGLES;
            // These pointers lead into the layout and the engine; nothing is copied here.
            vr.positions = layout.positions.data() + run.firstQuad * 4;
            vr.vertexCount = run.quads * 4;
            vr.texCoords = layout.texCoords.data() + run.firstQuad * 4;
            // Every run's corners start at 0, so the first indices serve them all.
            vr.indices = indices.data();
            // Two triangles a quad: 3 quads have 12 corners and 18 indices.
            vr.indexCount = run.quads * 6;
            vr.texture = name;
            vr.quads = true;
            renderer.draw(vr);
        }
    }
};

} // namespace priv
} // namespace of

using of::priv::FontEngine;

ofTrueTypeFont::ofTrueTypeFont() {
    // The renderers' TrueType entry draws through the font.
    of::priv::setTrueTypeDrawer([](const ofBaseRenderer& renderer, const ofTrueTypeFont& font,
                                   const std::string& text, float x,
                                   float y) { font.drawString(renderer, text, x, y); });
}
ofTrueTypeFont::~ofTrueTypeFont() = default;
ofTrueTypeFont::ofTrueTypeFont(ofTrueTypeFont&&) noexcept = default;
ofTrueTypeFont& ofTrueTypeFont::operator=(ofTrueTypeFont&&) noexcept = default;

namespace {

// Checks the size and starts an engine without a face; the caller must add one and call
// setMetrics() before use. `size` is a reference so that a clamped value reaches the caller, and
// load() passes it on to its reload callback.
std::unique_ptr<FontEngine> makeEngine(int& size, bool antialiased, const char* operation) {
    if (size <= 0) {
        ofLogError(moduleName) << operation << ": size " << size
                               << " px is not a size; the font is not loaded";
        return nullptr;
    }
    if (size > ofTrueTypeFont::maxSize) {
        ofLogWarning(moduleName) << operation << ": size " << size << " px is larger than "
                                 << ofTrueTypeFont::maxSize << " px; loaded at " << ofTrueTypeFont::maxSize
                                 << " px";
        size = ofTrueTypeFont::maxSize;
    }
    auto engine = std::make_unique<FontEngine>();
    engine->lib = library();
    if (!engine->lib) {
        return nullptr;
    }
    engine->size = size;
    engine->antialiased = antialiased;
    return engine;
}

// getFontPath() returns a reference, so it needs a string that outlives the call when no font is
// loaded.
const std::string noPath;

} // namespace

// Tries the name as a file in the data folder, then as a family, then takes a default font. The
// new engine is built in `made` and moved over at the end, so a failure leaves the font unloaded
// rather than half loaded. The previous font is dropped first, even when the new one then fails.
bool ofTrueTypeFont::load(const std::string& fileOrFamily, int size, bool antialiased) {
    engine.reset();
    reloadWatch.clear();
    if (fileOrFamily.empty()) {
        ofLogError(moduleName) << "load(): no font file or family given (an empty name; \"sans-serif\" "
                                  "names the default font); the font is not loaded";
        return false;
    }
    std::unique_ptr<FontEngine> made = makeEngine(size, antialiased, "load()");
    if (!made) {
        return false;
    }
    FontFile file;
    const std::string dataPath = ofToDataPath(fileOrFamily, true);
    if (isRegularFile(dataPath)) {
        file.path = dataPath;
        if (of::priv::reloadLoadedFiles()) {
            // Captures the size after clamping, so a reload does not log the size warning again.
            reloadWatch.watch({dataPath}, [this, fileOrFamily, size, antialiased] {
                reloadFromFile(fileOrFamily, size, antialiased);
            });
        }
    } else if (looksLikeFontFile(fileOrFamily)) {
        ofLogError(moduleName) << "load(): no font file \"" << fileOrFamily << "\" (looked for \"" << dataPath
                               << "\")";
        return false;
    } else {
        file = matchFamily(fileOrFamily);
        if (file.path.empty()) {
            ofLogWarning(moduleName) << "load(): no installed font of the family \"" << fileOrFamily
                                     << "\"; using the default font";
            file = matchFamily("DejaVu Sans");
            if (file.path.empty()) {
                file = matchFamily("sans-serif");
            }
            if (file.path.empty()) {
                ofLogError(moduleName)
                    << "load(): no default font is installed either; the font is not loaded";
                return false;
            }
        }
    }
    std::unique_ptr<of::priv::FontFace> face = made->openFace(file.path, file.index, nullptr, 0, "load()");
    if (!face) {
        return false;
    }
    // Registers the font itself as face 0, so that faceFor() does not open the same file again as
    // a fallback.
    made->faceOfPath.emplace(file.path + "#" + std::to_string(file.index), 0);
    made->faces.push_back(std::move(face));
    // Reads the sized face and its HarfBuzz font through faces[0], so it must follow push_back.
    made->setMetrics();
    engine = std::move(made);
    return true;
}

// The new face with the spacing the sketch set; a file that no longer opens keeps the old face.
void ofTrueTypeFont::reloadFromFile(const std::string& file, int size, bool antialiased) {
    // Loads into a second font, because load() on this one would drop its engine before knowing
    // whether the file still opens.
    ofTrueTypeFont fresh;
    if (!fresh.load(file, size, antialiased)) {
        ofLogError(moduleName) << "reload: \"" << file << "\" no longer loads, the font stays";
        return;
    }
    const float lineHeight = getLineHeight();
    const float letterSpacing = getLetterSpacing();
    const ofTextAlignment alignment = getAlignment();
    // Only the engine moves over, and this font's own watch goes on. A new engine starts with
    // default spacing and alignment, so the three values were read before this line and are set
    // again after it.
    engine = std::move(fresh.engine);
    setLineHeight(lineHeight);
    setLetterSpacing(letterSpacing);
    setAlignment(alignment);
    ofLogNotice(moduleName) << "reloaded \"" << file << "\"";
}

// Works like load(), but the bytes are copied in openFace(), so the caller may free them
// afterwards. There is no path, so getFontPath() gives an empty string, and no file is watched.
bool ofTrueTypeFont::loadFromMemory(const void* data, std::size_t bytes, int size, bool antialiased) {
    engine.reset();
    reloadWatch.clear();
    if (data == nullptr || bytes == 0) {
        ofLogError(moduleName) << "loadFromMemory(): no data (" << bytes << " bytes); the font is not loaded";
        return false;
    }
    std::unique_ptr<FontEngine> made = makeEngine(size, antialiased, "loadFromMemory()");
    if (!made) {
        return false;
    }
    std::unique_ptr<of::priv::FontFace> face =
        made->openFace(std::string(), 0, static_cast<const unsigned char*>(data), bytes, "loadFromMemory()");
    if (!face) {
        return false;
    }
    made->faces.push_back(std::move(face));
    made->setMetrics();
    engine = std::move(made);
    return true;
}

bool ofTrueTypeFont::isLoaded() const {
    return engine != nullptr;
}

const std::string& ofTrueTypeFont::getFontPath() const {
    return engine ? engine->faces[0]->path : noPath;
}

int ofTrueTypeFont::getSize() const {
    return engine ? engine->size : 0;
}

bool ofTrueTypeFont::isAntiAliased() const {
    return engine ? engine->antialiased : false;
}

float ofTrueTypeFont::getAscenderHeight() const {
    return engine ? engine->ascender : 0.f;
}

float ofTrueTypeFont::getDescenderHeight() const {
    return engine ? engine->descender : 0.f;
}

float ofTrueTypeFont::getLineHeight() const {
    return engine ? engine->lineHeight : 0.f;
}

// Accepts 0, which puts all lines on one baseline; a refused value leaves the old one in place.
// Baselines are part of each cached layout, so the cache has to go.
void ofTrueTypeFont::setLineHeight(float pixels) {
    if (!engine) {
        ofLogError(moduleName) << "setLineHeight(): no font loaded";
        return;
    }
    if (!std::isfinite(pixels) || pixels < 0 || pixels > maxLineHeight) {
        ofLogError(moduleName) << "setLineHeight(): " << pixels << " px is not a line height (0 to "
                               << maxLineHeight << " px); kept " << engine->lineHeight;
        return;
    }
    engine->lineHeight = pixels;
    engine->clearCache();
}

float ofTrueTypeFont::getLetterSpacing() const {
    return engine ? engine->letterSpacing : 1.f;
}

// A factor on the advances: 1 is the font's own spacing and 2 doubles it; 0 and negative values
// are accepted too. Only NaN and infinities are refused.
void ofTrueTypeFont::setLetterSpacing(float factor) {
    if (!engine) {
        ofLogError(moduleName) << "setLetterSpacing(): no font loaded";
        return;
    }
    if (!std::isfinite(factor)) {
        ofLogError(moduleName) << "setLetterSpacing(): " << factor << " is not a spacing; kept "
                               << engine->letterSpacing;
        return;
    }
    engine->letterSpacing = factor;
    engine->clearCache();
}

ofTextAlignment ofTrueTypeFont::getAlignment() const {
    return engine ? engine->alignment : OF_TEXT_ALIGN_LEFT;
}

void ofTrueTypeFont::setAlignment(ofTextAlignment alignment) {
    if (!engine) {
        ofLogError(moduleName) << "setAlignment(): no font loaded";
        return;
    }
    // A cast can put a value outside the list into the enum, and build() would lay it out as
    // left-aligned.
    if (alignment != OF_TEXT_ALIGN_LEFT && alignment != OF_TEXT_ALIGN_CENTER &&
        alignment != OF_TEXT_ALIGN_RIGHT) {
        ofLogError(moduleName) << "setAlignment(): unknown alignment " << static_cast<int>(alignment)
                               << "; kept " << static_cast<int>(engine->alignment);
        return;
    }
    engine->alignment = alignment;
    engine->clearCache();
}

// The box of the lit pixels, not of the advances, so spaces at the ends add nothing. y is the
// first baseline, so the box normally starts above it. Text that lights nothing gives a box of no
// size at x, y.
ofRectangle ofTrueTypeFont::getStringBoundingBox(const std::string& text, float x, float y) const {
    if (!engine) {
        ofLogError(moduleName) << "getStringBoundingBox(): no font loaded";
        return ofRectangle(x, y, 0, 0);
    }
    const of::priv::Layout& layout = engine->layoutOf(text, "getStringBoundingBox()");
    if (!layout.hasBox) {
        return ofRectangle(x, y, 0, 0);
    }
    return ofRectangle(x + layout.minX, y + layout.minY, layout.maxX - layout.minX,
                       layout.maxY - layout.minY);
}

// Lit width only: "a " measures the same as "a". getStringAdvance() counts the space.
float ofTrueTypeFont::stringWidth(const std::string& text) const {
    return getStringBoundingBox(text, 0, 0).getWidth();
}

float ofTrueTypeFont::stringHeight(const std::string& text) const {
    return getStringBoundingBox(text, 0, 0).getHeight();
}

// How far the pen travels on the widest line, trailing spaces included, which suits placing one
// text after another.
float ofTrueTypeFont::getStringAdvance(const std::string& text) const {
    if (!engine) {
        ofLogError(moduleName) << "getStringAdvance(): no font loaded";
        return 0.f;
    }
    return engine->layoutOf(text, "getStringAdvance()").advance;
}

std::vector<ofTrueTypeFont::Glyph> ofTrueTypeFont::getStringGlyphs(const std::string& text) const {
    if (!engine) {
        ofLogError(moduleName) << "getStringGlyphs(): no font loaded";
        return {};
    }
    return engine->layoutOf(text, "getStringGlyphs()").glyphs;
}

// Counts fallbacks and may open one to find out: true means that some face can show the character,
// not that the loaded file has it.
bool ofTrueTypeFont::hasGlyph(char32_t codePoint) const {
    return engine && engine->faceFor(codePoint) >= 0;
}

void ofTrueTypeFont::drawString(const std::string& text, float x, float y) const {
    const ofBaseRenderer* renderer = of::priv::currentRenderer();
    if (renderer == nullptr) {
        ofLogError(moduleName) << "drawString(): no current window to draw \"" << text.substr(0, 32)
                               << "\" in";
        return;
    }
    // Through the renderer's entry: a back end may draw the outlines (a collection hands it on).
    renderer->drawString(*this, text, x, y);
}

// Draws with the engine directly and does not ask for a current window. It must not call
// renderer.drawString() with this font, which could lead back here through the function set in the
// constructor.
void ofTrueTypeFont::drawString(const ofBaseRenderer& renderer, const std::string& text, float x,
                                float y) const {
    if (!engine) {
        ofLogError(moduleName) << "drawString(): no font loaded to draw \"" << text.substr(0, 32) << "\"";
        return;
    }
    engine->draw(renderer, text, x, y);
}

void ofDrawTrueTypeString(const ofBaseRenderer& renderer, const ofTrueTypeFont& font, const std::string& text,
                          float x, float y) {
    font.drawString(renderer, text, x, y);
}

namespace {

// Collects FreeType's outline callbacks into one ofTextOutline, moved to the glyph's origin x, y.
// FreeType has no callback for the end of a contour, so `open` remembers that one is still to be
// closed, by the next moveTo() or by the caller after the last.
struct Decomposer {
    ofTextOutline* outline;
    float x, y;
    bool open = false;

    ofVec2f point(const FT_Vector* v) const {
        // 64ths of a pixel with y up become pixels with y down: with the origin at 100, 50 the
        // point 640, 320 becomes 110, 45.
        return ofVec2f(x + static_cast<float>(v->x) / 64.f, y - static_cast<float>(v->y) / 64.f);
    }
    void add(ofTextOutlineCommand::Type type, ofVec2f to, ofVec2f cp1 = {}, ofVec2f cp2 = {}) {
        ofTextOutlineCommand c;
        c.type = type;
        c.to = to;
        c.cp1 = cp1;
        c.cp2 = cp2;
        outline->commands.push_back(c);
    }
    void close() {
        if (open) {
            // Repeats the last point, so that ofTextOutline::getContours() adds no vertex for the
            // CLOSE.
            add(ofTextOutlineCommand::CLOSE, outline->commands.back().to);
            open = false;
        }
    }
};

// `user` is the Decomposer given to FT_Outline_Decompose. Returning 0 tells FreeType to go on,
// here and in the callbacks below; another value would stop the outline there.
int moveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->close();
    d->add(ofTextOutlineCommand::MOVE_TO, d->point(to));
    d->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->add(ofTextOutlineCommand::LINE_TO, d->point(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->add(ofTextOutlineCommand::QUAD_TO, d->point(to), d->point(control));
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->add(ofTextOutlineCommand::CUBIC_TO, d->point(to), d->point(c1), d->point(c2));
    return 0;
}

} // namespace

// Loads each glyph of the layout again as an unhinted outline and moves it to its place in the
// text. Glyphs without contours, such as spaces, and those that fail are left out, so the result
// can be shorter than that of getStringGlyphs(); `cluster` ties an outline back to the text.
std::vector<ofTextOutline> ofTrueTypeFont::getStringOutlines(const std::string& text) const {
    std::vector<ofTextOutline> outlines;
    if (!engine) {
        ofLogError(moduleName) << "getStringOutlines(): no font loaded";
        return outlines;
    }
    const of::priv::Layout& layout = engine->layoutOf(text, "getStringOutlines()");
    // Zeroed so that `shift` and `delta` are 0 and coordinates arrive in 64ths of a pixel, as
    // point() expects.
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    for (const Glyph& g : layout.glyphs) {
        FT_Face ft = engine->faces[static_cast<std::size_t>(g.face)]->ft;
        if (const FT_Error error = FT_Load_Glyph(ft, g.glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) {
            engine->glyphFailed(g.face, g.glyphIndex, error);
            continue;
        }
        if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE || ft->glyph->outline.n_contours == 0) {
            continue;
        }
        ofTextOutline outline;
        outline.cluster = g.cluster;
        // Rounded like the quads in build(), so outlines and atlas glyphs share their origins.
        Decomposer d{&outline, std::round(g.x), std::round(g.y)};
        if (FT_Outline_Decompose(&ft->glyph->outline, &funcs, &d) != 0) {
            continue;
        }
        d.close();
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

// Makes one path per outline, in the layout's order. With vflip the y-down coordinates are kept;
// without it y is negated, so a point 12 px above the baseline has y 12 instead of -12.
std::vector<ofPath> ofTrueTypeFont::getStringAsPoints(const std::string& text, bool vflip,
                                                      bool filled) const {
    std::vector<ofPath> paths;
    const float sign = vflip ? 1.f : -1.f;
    auto at = [sign](const ofVec2f& p) { return ofVec3f(p.x, sign * p.y, 0); };
    for (const ofTextOutline& outline : getStringOutlines(text)) {
        ofPath path;
        // Overlapping contours of one glyph stay filled this way, where an even-odd rule would cut
        // holes in them.
        path.setPolyWindingMode(OF_POLY_WINDING_NONZERO);
        path.setFilled(filled);
        path.setStrokeWidth(filled ? 0.f : 1.f);
        // The current colour, until the caller gives the path a colour of its own.
        path.setUseShapeColor(false);
        for (const ofTextOutlineCommand& c : outline.commands) {
            switch (c.type) {
            case ofTextOutlineCommand::MOVE_TO:
                path.moveTo(at(c.to));
                break;
            case ofTextOutlineCommand::LINE_TO:
                path.lineTo(at(c.to));
                break;
            case ofTextOutlineCommand::QUAD_TO:
                path.quadBezierTo(at(c.cp1), at(c.to));
                break;
            case ofTextOutlineCommand::CUBIC_TO:
                path.bezierTo(at(c.cp1), at(c.cp2), at(c.to));
                break;
            case ofTextOutlineCommand::CLOSE:
                path.close();
                break;
            }
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Builds the paths anew on each call, so drawString() is the cheaper choice for text that stays
// the same.
void ofTrueTypeFont::drawStringAsShapes(const std::string& text, float x, float y) const {
    if (!engine) {
        ofLogError(moduleName) << "drawStringAsShapes(): no font loaded to draw \"" << text.substr(0, 32)
                               << "\"";
        return;
    }
    for (const ofPath& path : getStringAsPoints(text)) {
        path.draw(x, y);
    }
}

// Gives empty pixels when image() makes nothing; the reason is in the log by then.
ofPixels ofTrueTypeFont::getStringPixels(const std::string& text) const {
    ofPixels pixels;
    if (!engine) {
        ofLogError(moduleName) << "getStringPixels(): no font loaded";
        return pixels;
    }
    if (!engine->image(text, "getStringPixels()", pixels)) {
        pixels.clear();
    }
    return pixels;
}

// Composes the text in memory with image() and uploads the result as a texture of its own, apart
// from the atlas. The texture is empty when either step fails.
ofTexture ofTrueTypeFont::getStringTexture(const std::string& text) const {
    ofTexture texture;
    if (!engine) {
        ofLogError(moduleName) << "getStringTexture(): no font loaded";
        return texture;
    }
    ofPixels pixels;
    if (!engine->image(text, "getStringTexture()", pixels)) {
        return texture;
    }
    if (!texture.loadData(pixels)) {
        ofLogError(moduleName) << "getStringTexture(): no texture could hold the " << pixels.getWidth()
                               << " x " << pixels.getHeight() << " image of \"" << text.substr(0, 32) << "\"";
        texture.clear();
    }
    return texture;
}

// Pages are only added while a font stays loaded, so this number falls only when the engine is
// replaced or dropped.
std::size_t ofTrueTypeFont::getAtlasPageCount() const {
    return engine ? engine->pages.size() : 0;
}
