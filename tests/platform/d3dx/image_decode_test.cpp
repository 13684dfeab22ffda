// The image decoders against the shared test sets: PngSuite against libpng's own simplified
// reader, bmpsuite against its reference renderings, the JPEG samples against their reference
// decodes; TGA against files built here.
#include "image_oracle.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using d3dx::Image;

std::vector<std::string> ListDir(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > suffix.size() &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#define REQUIRE_TESTDATA(set)                                                                      \
    if (ListDir(oracle::Testdata(set), ".md").empty())                                             \
    GTEST_SKIP() << "shared test data " << oracle::Testdata(set) << " is absent"

// Texels whose alpha is 0 show nothing: only their alpha is compared.
oracle::Difference CompareVisible(Image a, Image b) {
    for (size_t i = 0; i < a.texels.size() && i < b.texels.size(); ++i)
        if ((a.texels[i] >> 24) == 0 && (b.texels[i] >> 24) == 0)
            a.texels[i] = b.texels[i] = 0;
    return oracle::Compare(a, b);
}

bool DecodeFile(const std::string& path, Image& out) {
    std::vector<uint8_t> bytes = oracle::Load(path);
    return d3dx::DecodeImage(bytes.data(), bytes.size(), out);
}

// ---------------------------------------------------------------------------------------------
// PngSuite: every file but the x* ones decodes to what libpng's simplified reader gives; the
// x* files are refused.

TEST(PngSuite, EveryValidFileMatchesLibpngAndEveryCorruptOneFails) {
    REQUIRE_TESTDATA("pngsuite");
    // The simplified reader mis-decodes interlaced 16-bit files when asked to keep the stored
    // values, so these are checked against their non-interlaced twins, which hold the same
    // image.
    const std::map<std::string, std::string> twin = {{"basi0g16.png", "basn0g16.png"},
                                                     {"basi2c16.png", "basn2c16.png"},
                                                     {"basi4a16.png", "basn4a16.png"},
                                                     {"basi6a16.png", "basn6a16.png"},
                                                     {"bgai4a16.png", "basn4a16.png"}};
    int decoded = 0, refused = 0;
    for (const std::string& name : ListDir(oracle::Testdata("pngsuite"), ".png")) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = oracle::Load(oracle::Testdata("pngsuite/" + name));
        Image img;
        bool ok = d3dx::DecodePng(bytes.data(), bytes.size(), img);
        if (name[0] == 'x') {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(img.texels.empty());
            ++refused;
            continue;
        }
        ASSERT_TRUE(ok);
        auto it = twin.find(name);
        Image ref;
        ASSERT_TRUE(oracle::DecodePng(
            oracle::Load(oracle::Testdata("pngsuite/" + (it == twin.end() ? name : it->second))),
            ref));
        ASSERT_EQ(img.width, ref.width);
        ASSERT_EQ(img.height, ref.height);
        oracle::Difference d = oracle::Compare(img, ref);
        EXPECT_EQ(d.differing, 0u) << "largest channel difference " << d.maxChannel;
        // Alpha is reported for alpha channels and transparency chunks only.
        const std::string kind = name.substr(4, 2);
        const bool trns =
            name.rfind("tb", 0) == 0 || name == "tm3n3p02.png" || name == "tp1n3p08.png";
        EXPECT_EQ(img.hasAlpha, kind == "4a" || kind == "6a" || trns);
        ++decoded;
    }
    EXPECT_EQ(refused, 14);
    EXPECT_EQ(decoded, 162); // 161 test images and the suite's logo
}

// ---------------------------------------------------------------------------------------------
// bmpsuite.

struct BmpCase {
    const char* file;      // under bmpsuite/
    const char* reference; // under bmpsuite/html/, or null when the file must be refused
    int tolerance;         // largest channel difference allowed
    const char* why;       // for the questionable files: the judgement made
};

const BmpCase kGoodBmps[] = {
    {"g/pal1.bmp", "pal1.png", 0, ""},
    {"g/pal1wb.bmp", "pal1.png", 0, ""},
    {"g/pal1bg.bmp", "pal1bg.png", 0, ""},
    {"g/pal4.bmp", "pal4.png", 0, ""},
    {"g/pal4gs.bmp", "pal4gs.png", 0, ""},
    {"g/pal4rle.bmp", "pal4.png", 0, ""},
    {"g/pal8.bmp", "pal8.png", 0, ""},
    {"g/pal8-0.bmp", "pal8.png", 0, ""},
    {"g/pal8gs.bmp", "pal8gs.png", 0, ""},
    {"g/pal8rle.bmp", "pal8.png", 0, ""},
    {"g/pal8w126.bmp", "pal8w126.png", 0, ""},
    {"g/pal8w125.bmp", "pal8w125.png", 0, ""},
    {"g/pal8w124.bmp", "pal8w124.png", 0, ""},
    {"g/pal8topdown.bmp", "pal8.png", 0, ""},
    {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png", 0, "texels as stored, not stretched"},
    {"g/pal8os2.bmp", "pal8.png", 0, ""},
    {"g/pal8v4.bmp", "pal8.png", 0, ""},
    {"g/pal8v5.bmp", "pal8.png", 0, ""},
    {"g/rgb16.bmp", "rgb16.png", 0, ""},
    {"g/rgb16bfdef.bmp", "rgb16.png", 0, ""},
    {"g/rgb16-565.bmp", "rgb16-565.png", 0, ""},
    {"g/rgb16-565pal.bmp", "rgb16-565.png", 0, ""},
    {"g/rgb24.bmp", "rgb24.png", 0, ""},
    {"g/rgb24pal.bmp", "rgb24.png", 0, ""},
    {"g/rgb32.bmp", "rgb24.png", 0, ""},
    {"g/rgb32bfdef.bmp", "rgb24.png", 0, ""},
    {"g/rgb32bf.bmp", "rgb24.png", 0, ""},
};

// The questionable files: what this decoder does with each, and why.
const BmpCase kQuestionableBmps[] = {
    {"q/pal1p1.bmp", "pal1p1.png", 0, "a one-colour palette is a palette"},
    {"q/pal2.bmp", "pal2.png", 0, "2 bits per pixel read like the other depths"},
    {"q/pal2color.bmp", "pal2color.png", 0, "as pal2"},
    {"q/pal4rletrns.bmp", "pal4rletrns-0.png", 0, "pixels skipped by deltas take colour 0"},
    {"q/pal4rlecut.bmp", "pal4rlecut-0.png", 0, "pixels skipped by early ends take colour 0"},
    {"q/pal8rletrns.bmp", "pal8rletrns-0.png", 0, "as pal4rletrns"},
    {"q/pal8rlecut.bmp", "pal8rlecut-0.png", 0, "as pal4rlecut"},
    {"q/pal8offs.bmp", "pal8.png", 0, "the pixel offset is honoured"},
    {"q/pal8oversizepal.bmp", "pal8.png", 0, "entries beyond 256 are present but unused"},
    {"q/pal8os2-sz.bmp", "pal8.png", 0, "a file size field below the real size is harmless"},
    {"q/pal8os2-hs.bmp", "pal8.png", 0, "the reserved fields are not read"},
    {"q/pal8os2sp.bmp", "pal8.png", 0, "a short core palette ends at the pixels"},
    {"q/pal8os2v2.bmp", "pal8.png", 0, "OS/2 2.x header"},
    {"q/pal8os2v2-16.bmp", "pal8.png", 0, "OS/2 2.x short header"},
    {"q/pal8os2v2-sz.bmp", "pal8.png", 0, "as pal8os2-sz"},
    {"q/pal8os2v2-40sz.bmp", "pal8.png", 0, "as pal8os2-sz"},
    {"q/rgb24rle24.bmp", "pal8.png", 0, "OS/2 RLE24 is RLE8 with 3-byte pixels"},
    {"q/pal1huffmsb.bmp", nullptr, 0, "Huffman 1D (fax) coding is not supported"},
    {"q/rgb16faketrns.bmp", "rgb16.png", 0, "the unused bit of 5-5-5 is not alpha"},
    {"q/rgb16-231.bmp", "rgb16-231.png", 0, "any contiguous masks"},
    {"q/rgb16-3103.bmp", "rgb16-3103.png", 0, "masks wider than 8 bits are scaled down"},
    {"q/rgba16-4444.bmp", "rgba16-4444.png", 0, "an alpha mask gives alpha"},
    {"q/rgba16-5551.bmp", "rgba16-5551.png", 0, "as rgba16-4444"},
    {"q/rgba16-1924.bmp", "rgba16-1924.png", 0, "as rgba16-4444"},
    {"q/rgb24largepal.bmp", "rgb24.png", 0, "a palette of a true-colour image is skipped"},
    {"q/rgb24prof.bmp", "rgb24.png", 0, "colour profiles are ignored"},
    {"q/rgb24prof2.bmp", "rgb24-swapped", 0, "profile ignored: red and green stay swapped"},
    {"q/rgb24lprof.bmp", "rgb24.png", 0, "linked profiles are never opened"},
    {"q/rgb24jpeg.bmp", "rgb24.jpg", 0, "the embedded JPEG is decoded"},
    {"q/rgb24png.bmp", "rgb24.png", 0, "the embedded PNG is decoded"},
    {"q/rgb32h52.bmp", "rgb24.png", 0, "a 52-byte header holds the three masks"},
    {"q/rgb32-xbgr.bmp", "rgb24.png", 0, "masks in the high bits"},
    {"q/rgb32fakealpha.bmp", "rgb24.png", 0, "the unused byte of 32-bit RGB is not alpha"},
    {"q/rgb32-111110.bmp", "rgb24.png", 1, "11- and 10-bit channels scaled down"},
    {"q/rgb32-7187.bmp", "rgb32-7187.png", 0, "as rgb16-3103"},
    {"q/rgba32-1.bmp", "rgba32.png", 0, "an alpha mask gives alpha"},
    {"q/rgba32-2.bmp", "rgba32.png", 0, "as rgba32-1"},
    {"q/rgba32-1010102.bmp", "rgba32-1010102.png", 0, "2-bit alpha scaled up"},
    {"q/rgba32-81284.bmp", "rgba32-81284.png", 0, "as rgba32-1"},
    {"q/rgba32-61754.bmp", "rgba32-61754.png", 0, "as rgba32-1"},
    {"q/rgba32abf.bmp", "rgba32.png", 0, "ALPHABITFIELDS: four masks after the header"},
    {"q/rgba32h56.bmp", "rgba32.png", 0, "a 56-byte header holds four masks"},
    {"q/rgba64.bmp", nullptr, 0, "64-bit fixed-point pixels are not supported"},
};

void CheckBmp(const BmpCase& c) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.why);
    Image img;
    bool ok = DecodeFile(oracle::Testdata(std::string("bmpsuite/") + c.file), img);
    if (!c.reference) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(img.texels.empty());
        return;
    }
    ASSERT_TRUE(ok);
    std::string ref = c.reference;
    bool swapRedGreen = ref == "rgb24-swapped";
    if (swapRedGreen)
        ref = "rgb24.png";
    Image expected;
    ASSERT_TRUE(DecodeFile(oracle::Testdata("bmpsuite/html/" + ref), expected)) << ref;
    if (swapRedGreen)
        for (uint32_t& t : expected.texels)
            t = (t & 0xFF0000FFu) | ((t >> 8) & 0xFF00u) | ((t & 0xFF00u) << 8);
    ASSERT_EQ(img.width, expected.width);
    ASSERT_EQ(img.height, expected.height);
    // The JPEG reference was made by another decoder: within its rounding.
    const int tolerance = ref.size() > 4 && ref.substr(ref.size() - 4) == ".jpg" ? 2 : c.tolerance;
    oracle::Difference d = CompareVisible(img, expected);
    EXPECT_LE(d.maxChannel, tolerance) << d.differing << " texels differ";
}

TEST(BmpSuite, EveryGoodFileMatchesItsReference) {
    REQUIRE_TESTDATA("bmpsuite");
    for (const BmpCase& c : kGoodBmps)
        CheckBmp(c);
    EXPECT_EQ(ListDir(oracle::Testdata("bmpsuite/g"), ".bmp").size(), std::size(kGoodBmps));
}

TEST(BmpSuite, EveryQuestionableFileDecodesAsJudgedOrFails) {
    REQUIRE_TESTDATA("bmpsuite");
    for (const BmpCase& c : kQuestionableBmps)
        CheckBmp(c);
    EXPECT_EQ(ListDir(oracle::Testdata("bmpsuite/q"), ".bmp").size(), std::size(kQuestionableBmps));
}

// Among them: absurd densities, declared file and image sizes beyond the data, a colour channel
// without bits; each is refused rather than decoded through.
TEST(BmpSuite, EveryBadFileFails) {
    REQUIRE_TESTDATA("bmpsuite");
    std::vector<std::string> bad = ListDir(oracle::Testdata("bmpsuite/b"), ".bmp");
    EXPECT_EQ(bad.size(), 20u);
    for (const std::string& name : bad) {
        Image img;
        EXPECT_FALSE(DecodeFile(oracle::Testdata("bmpsuite/b/" + name), img)) << name;
        EXPECT_TRUE(img.texels.empty());
    }
}

TEST(BmpSuite, TopDownAndBottomUpRowsLandTopFirst) {
    REQUIRE_TESTDATA("bmpsuite");
    Image up, down;
    ASSERT_TRUE(DecodeFile(oracle::Testdata("bmpsuite/g/pal8.bmp"), up));
    ASSERT_TRUE(DecodeFile(oracle::Testdata("bmpsuite/g/pal8topdown.bmp"), down));
    EXPECT_EQ(up.texels, down.texels);
    EXPECT_FALSE(up.hasAlpha);
}

// ---------------------------------------------------------------------------------------------
// JPEG samples.

struct JpegCase {
    const char* file;           // under jpeg/
    const char* reference;      // under jpeg/; null when the file must be refused
    int maxChannel;             // largest difference allowed against the reference
    double meanChannel;         // mean difference allowed
    bool greyReference = false; // compare with the reference's luma
};

const JpegCase kJpegs[] = {
    // Same coefficients as testimgint.jpg; decodes of one another must agree exactly.
    {"libjpeg-turbo-testimgp.jpg", "libjpeg-turbo-testimgint.jpg", 0, 0},
    {"libjpeg-turbo-testimgari.jpg", "libjpeg-turbo-testimgint.jpg", 0, 0},
    // The reference used replicating upsampling; this decoder smooths chroma.
    {"libjpeg-turbo-testorig.jpg", "libjpeg-turbo-testimgint.ppm", 64, 2.0},
    {"libjpeg-turbo-testorig.jpg", "libjpeg-turbo-testorig.ppm", 8, 1.0},
    {"libjpeg-turbo-testimggray.jpg", "libjpeg-turbo-testorig.ppm", 12, 1.0, true},
    {"jpeg-decoder-16bit-qtables.jpg", "jpeg-decoder-16bit-qtables.png", 3, 0.5},
    {"jpeg-decoder-extraneous-data.jpg", "jpeg-decoder-extraneous-data.png", 3, 0.5},
    {"jpeg-decoder-grayscale_16x24_sampling2x2.jpg", "jpeg-decoder-grayscale_16x24_sampling2x2.png",
     3, 0.5},
    {"jpeg-decoder-mjpeg.jpg", "jpeg-decoder-mjpeg.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-cmyk-1.jpg", "jpeg-decoder-mozilla-jpg-cmyk-1.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-cmyk-2.jpg", "jpeg-decoder-mozilla-jpg-cmyk-2.png", 3, 0.5},
    {"jpeg-decoder-ycck.jpg", "jpeg-decoder-ycck.png", 3, 0.5},
    {"jpeg-decoder-rgb.jpg", "jpeg-decoder-rgb.png", 3, 0.5},
    {"jpeg-decoder-restarts.jpg", "jpeg-decoder-restarts.png", 3, 0.5},
    {"jpeg-decoder-progressive3.jpg", "jpeg-decoder-progressive3.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-progressive.jpg", "jpeg-decoder-mozilla-jpg-progressive.png", 3,
     0.5},
    {"jpeg-decoder-non-interleaved-mcu.jpg", "jpeg-decoder-non-interleaved-mcu.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-gray.jpg", "jpeg-decoder-mozilla-jpg-gray.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-size-1x1.jpg", "jpeg-decoder-mozilla-jpg-size-1x1.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-size-15x15.jpg", "jpeg-decoder-mozilla-jpg-size-15x15.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-size-17x17.jpg", "jpeg-decoder-mozilla-jpg-size-17x17.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-size-33x33.jpg", "jpeg-decoder-mozilla-jpg-size-33x33.png", 3, 0.5},
    {"jpeg-decoder-mozilla-jpg-srgb-icc.jpg", "jpeg-decoder-mozilla-jpg-srgb-icc.png", 3, 0.5},
    {"jpeg-decoder-progressive-missing-ac.jpg", "jpeg-decoder-progressive-missing-ac.png", 3, 0.5},
    // Damaged inside a scan but complete to its end marker: decoded as its reference shows.
    {"jpeg-decoder-partial_progressive.jpg", "jpeg-decoder-partial_progressive.png", 3, 0.5},
    {"libjpeg-turbo-monkey12.jpg", nullptr, 0, 0},            // 12-bit samples
    {"jpeg-decoder-mozilla-jpg-size-6x6.jpg", nullptr, 0, 0}, // a PNG
};

TEST(JpegSamples, DecodeLikeTheirReferencesOrFail) {
    REQUIRE_TESTDATA("jpeg");
    for (const JpegCase& c : kJpegs) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = oracle::Load(oracle::Testdata(std::string("jpeg/") + c.file));
        ASSERT_FALSE(bytes.empty());
        Image img;
        bool ok = d3dx::DecodeJpeg(bytes.data(), bytes.size(), img);
        if (!c.reference) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(img.texels.empty());
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_FALSE(img.hasAlpha);
        std::string ref = oracle::Testdata(std::string("jpeg/") + c.reference);
        std::vector<uint8_t> refBytes = oracle::Load(ref);
        Image expected;
        bool refOk = ref.substr(ref.size() - 4) == ".ppm"   ? oracle::DecodePpm(refBytes, expected)
                     : ref.substr(ref.size() - 4) == ".png" ? oracle::DecodePng(refBytes, expected)
                                                            : DecodeFile(ref, expected);
        ASSERT_TRUE(refOk) << c.reference;
        if (c.greyReference)
            for (uint32_t& t : expected.texels) {
                uint32_t y =
                    (299 * ((t >> 16) & 255) + 587 * ((t >> 8) & 255) + 114 * (t & 255) + 500) /
                    1000;
                t = 0xFF000000u | (y << 16) | (y << 8) | y;
            }
        ASSERT_EQ(img.width, expected.width);
        ASSERT_EQ(img.height, expected.height);
        oracle::Difference d = oracle::Compare(img, expected);
        EXPECT_LE(d.maxChannel, c.maxChannel);
        EXPECT_LE(d.meanChannel, c.meanChannel);
    }
}

// The front end goes by content: the PNG named .jpg decodes as the PNG it is.
TEST(JpegSamples, FrontEndSniffsContentNotName) {
    REQUIRE_TESTDATA("jpeg");
    std::vector<uint8_t> bytes =
        oracle::Load(oracle::Testdata("jpeg/jpeg-decoder-mozilla-jpg-size-6x6.jpg"));
    Image img;
    d3dx::ImageFormat format;
    ASSERT_TRUE(d3dx::DecodeImage(bytes.data(), bytes.size(), img, &format));
    EXPECT_EQ(format, d3dx::ImageFormat::Png);
    EXPECT_EQ(img.width, 6u);
}

TEST(JpegSamples, TruncatedFilesFail) {
    REQUIRE_TESTDATA("jpeg");
    for (const char* name : {"libjpeg-turbo-testorig.jpg", "libjpeg-turbo-testimgp.jpg"}) {
        std::vector<uint8_t> bytes = oracle::Load(oracle::Testdata(std::string("jpeg/") + name));
        for (size_t keep : {size_t(2), size_t(100), bytes.size() / 2, bytes.size() - 2}) {
            Image img;
            EXPECT_FALSE(d3dx::DecodeJpeg(bytes.data(), keep, img)) << name << " cut at " << keep;
            EXPECT_TRUE(img.texels.empty());
        }
    }
}

} // namespace
