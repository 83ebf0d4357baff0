/*
 * Builds PNG files in memory and checks which text ExtractPresetXml takes from them, then runs the
 * same call on installed Krita presets. Chunk lists go through PngFile, or an XML string through
 * KppFile, to become bytes, and the call fills a PresetText from the first usable tEXt, iTXt or
 * zTXt chunk whose keyword is "preset". Because a plain text points into the input, a test that
 * reads PresetText directly must keep the file's bytes alive; the Extract helper copies the text
 * out instead. Most tests are tables of cases, each named by a label that is printed on failure.
 */
#include "paintop_import/krita/preset_container.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/file_loading.h"
#include "common/import_limits.h"
#include "fixtures.h"
#include "kpp_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using fixtures::ITxtChunkData;
using fixtures::KppFile;
using fixtures::PngChunk;
using fixtures::PngFile;
using fixtures::TextChunkData;
using fixtures::ZTxtChunkData;

const PngChunk kHeader{"IHDR", Bytes(13, 1)};  // never decoded: any 13 bytes do
const PngChunk kEnd{"IEND", {}};

// The keyword and text are joined into tEXt chunk data, the uncompressed form, so cases can place
// readable preset chunks and decoys anywhere in a file.
PngChunk Text(const std::string& keyword, const std::string& text) { return {"tEXt", TextChunkData(keyword, text)}; }

// Extracts with a sentinel in place, so that a failure shows whether the
// text was left alone.
struct Extracted {
    // On failure xml must still hold the sentinel, so tests check both fields.
    bool ok;
    std::string xml;
};
Extracted Extract(const Bytes& file) {
    WorkAllowance work;
    PresetText text;
    // An empty string would not do as the sentinel, since an empty preset text is a valid result
    // and could not be told from a cleared one.
    text.text = "untouched";
    const bool ok = ExtractPresetXml(work, file, text).ok();
    // The copy is needed because text.text is a view, either into the caller's file or into the
    // buffer owned by the local record, and that record dies on return. It also lets callers pass
    // a temporary file.
    return {ok, std::string(text.text)};
}

// The same XML must come back whichever of the three chunk kinds stores it, compressed or not.
TEST(ExtractPresetXml, ReadsEachTextChunkKind) {
    const std::string xml = fixtures::PresetXml("Ink", "paintbrush", {{"CompositeOp", "normal"}});
    for (const char* kind : {"tEXt", "iTXt", "zTXt"}) {
        Extracted got = Extract(KppFile(xml, kind));
        EXPECT_TRUE(got.ok) << kind;
        EXPECT_EQ(got.xml, xml) << kind;
    }
}

TEST(ExtractPresetXml, PlainTextIsReadWhereItLies) {
    WorkAllowance work;
    // A plain text is a view into the file's bytes; a compressed one lives
    // in its own buffer, which moves with the record.
    const std::string xml = fixtures::PresetXml("Ink", "paintbrush", {{"CompositeOp", "normal"}});
    struct Case {
        const char* what;
        PngChunk chunk;
        // True when the text must be a view of the file, false when it must come from the inflated
        // buffer.
        bool in_place;
    } cases[] = {
        {"tEXt", Text("preset", xml), true},
        {"iTXt", {"iTXt", ITxtChunkData("preset", xml, false)}, true},
        {"compressed iTXt", {"iTXt", ITxtChunkData("preset", xml, true)}, false},
        {"zTXt", {"zTXt", ZTxtChunkData("preset", xml)}, false},
    };
    for (const Case& c : cases) {
        // The file needs a name here: for the plain kinds the extracted text points into it and is
        // read further down.
        const Bytes file = PngFile({kHeader, c.chunk, kEnd});
        PresetText got;
        ASSERT_TRUE(ExtractPresetXml(work, file, got)) << c.what;
        // The text is read only after the move, which shows that the view still matches its
        // storage once the record has changed hands.
        const PresetText moved = std::move(got);
        EXPECT_EQ(moved.text, xml) << c.what;
        const auto* first = reinterpret_cast<const char*>(file.data());
        // Both ends are compared, so a view that starts inside the file but runs past its last
        // byte does not count as in place.
        const bool in_file = moved.text.data() >= first && moved.text.data() + moved.text.size() <= first + file.size();
        EXPECT_EQ(in_file, c.in_place) << c.what;
        // Exactly one source is in use: an in-place text leaves the inflated buffer empty, and a
        // compressed one fills it.
        EXPECT_EQ(moved.inflated.empty(), c.in_place) << c.what;
    }
}

TEST(ExtractPresetXml, TextComesOutExactlyAsStored) {
    Bytes compressed_method_7 = ZTxtChunkData("preset", "z");
    // "preset" takes bytes 0 to 5 and its NUL byte 6, so the zTXt method is byte 7.
    compressed_method_7[7] = 7;  // the method byte is not looked at
    Bytes itxt_method_9 = ITxtChunkData("preset", "i", true);
    // In iTXt the compression flag comes first, at byte 7, which moves the method to byte 8.
    itxt_method_9[8] = 9;
    struct Case {
        const char* what;
        PngChunk chunk;
        // Held as std::string and not as a C string because one expected text has a NUL in the
        // middle. The literals in the table pass an explicit length for the same reason: "
        // a\0\xff\n " is 6 bytes, but would end after 2 without it.
        std::string text;
    } cases[] = {
        {"empty tEXt", Text("preset", ""), ""},
        {"blanks and bytes kept", Text("preset", std::string(" a\0\xff\n ", 6)), std::string(" a\0\xff\n ", 6)},
        {"iTXt after language and translated keyword",
         {"iTXt", ITxtChunkData("preset", "<P/>", false, "de", "Vo")},
         "<P/>"},
        {"compressed iTXt with language", {"iTXt", ITxtChunkData("preset", "<Q/>", true, "en-GB", "preset")}, "<Q/>"},
        {"iTXt method byte ignored", {"iTXt", itxt_method_9}, "i"},
        {"zTXt method byte ignored", {"zTXt", compressed_method_7}, "z"},
        // keyword, NUL, flag 0, method, then "de" running to the end.
        {"iTXt language tag to the end", {"iTXt", BytesOf(std::string("preset\0\0\0de", 11))}, ""},
        // keyword, NUL, flag 0, method, "", NUL, "tr" to the end.
        {"iTXt translated keyword to the end", {"iTXt", BytesOf(std::string("preset\0\0\0\0tr", 12))}, ""},
        // keyword, NUL, flag 0, method and nothing more.
        {"iTXt with flags only", {"iTXt", BytesOf(std::string("preset\0\0\0", 9))}, ""},
    };
    for (const Case& c : cases) {
        Extracted got = Extract(PngFile({kHeader, c.chunk, kEnd}));
        EXPECT_TRUE(got.ok) << c.what;
        EXPECT_EQ(got.xml, c.text) << c.what;
    }
}

// Every case expects "found". A chunk with another keyword, or one too short for its fixed fields,
// is passed over and the walk goes on, while the first usable preset chunk ends it, so several
// files need no IEND.
TEST(ExtractPresetXml, WalksPastChunksThatAreNotThePresetChunk) {
    PngChunk wrong_crc = Text("preset", "found");
    // The text is still expected, so the CRC value does not matter. Its four bytes must be there
    // all the same, as the case of the preset chunk one byte short shows.
    wrong_crc.wrong_crc = true;
    struct Case {
        const char* what;
        std::vector<PngChunk> chunks;
    } cases[] = {
        {"after image data", {kHeader, {"IDAT", Bytes(5000, 0xAB)}, {"IDAT", {}}, Text("preset", "found"), kEnd}},
        {"keyword Preset", {kHeader, Text("Preset", "no"), Text("preset", "found"), kEnd}},
        {"keyword presets", {kHeader, Text("presets", "no"), Text("preset", "found"), kEnd}},
        {"keyword pres", {kHeader, Text("pres", "no"), Text("preset", "found"), kEnd}},
        // "preset" with no NUL: the keyword is the whole chunk.
        {"tEXt without NUL", {kHeader, {"tEXt", BytesOf("preset")}, Text("preset", "found"), kEnd}},
        // keyword, NUL, compression flag; the method byte is missing.
        {"iTXt without method", {kHeader, {"iTXt", BytesOf(std::string("preset\0\1", 8))}, Text("preset", "found")}},
        {"iTXt without flag", {kHeader, {"iTXt", BytesOf(std::string("preset\0", 7))}, Text("preset", "found")}},
        {"zTXt without method", {kHeader, {"zTXt", BytesOf(std::string("preset\0", 7))}, Text("preset", "found")}},
        {"zTXt of another keyword", {kHeader, {"zTXt", ZTxtChunkData("comment", "no")}, Text("preset", "found")}},
        {"iTXt of another keyword", {kHeader, {"iTXt", ITxtChunkData("x", "no", false)}, Text("preset", "found")}},
        {"first preset chunk wins", {kHeader, Text("preset", "found"), Text("preset", "second")}},
        {"wrong CRC", {kHeader, wrong_crc, kEnd}},
        {"no chunk before it", {Text("preset", "found")}},
        // An empty chunk of an unknown type, then the preset chunk.
        {"empty chunk", {kHeader, {"abcd", {}}, Text("preset", "found")}},
    };
    for (const Case& c : cases) {
        Extracted got = Extract(PngFile(c.chunks));
        EXPECT_TRUE(got.ok) << c.what;
        EXPECT_EQ(got.xml, "found") << c.what;
    }
}

// Each failure must leave the caller's text as it was. A preset chunk that is found but cannot be
// inflated ends the search with an error, even when a good tEXt chunk follows it.
TEST(ExtractPresetXml, FailsWithTheStringUnchanged) {
    // The layout behind the edits below: signature 0 to 7, IHDR 8 to 32, the preset chunk 33 to 55
    // (12 bytes of framing and 11 of data), IEND 56 to 67.
    const Bytes good = PngFile({kHeader, Text("preset", "<P/>"), kEnd});
    Bytes wrong_signature = good;
    wrong_signature[1] = 'p';
    Bytes length_past_end = good;
    // Bytes 8 to 11 are IHDR's big-endian length, 00 00 00 0D. Setting the second one gives 00 01
    // 00 0D, which is 65536 + 13.
    length_past_end[8 + 1] = 1;  // IHDR claims 65549 bytes...
    Bytes length_huge = good;
    length_huge[8] = 0xFF;  // ...or a length near 4 GiB, which must not wrap
    Bytes preset_cut_short = good;
    // Taking off the 12 bytes of IEND and one more leaves 55 of the 68 bytes, so the preset chunk
    // ends one byte early.
    preset_cut_short.resize(good.size() - 12 - 1);  // the preset chunk's CRC loses a byte
    // A zlib header (deflate, FCHECK fine) and then a reserved block type.
    const Bytes broken_zlib = {0x78, 0x9C, 0x07, 0x00};
    // The third byte of broken_zlib, 0x07, has its low three bits set: a final block of type 11,
    // which deflate reserves. The damage therefore shows only after a valid header.
    Bytes ztxt_broken = BytesOf(std::string("preset\0\0", 8));
    ztxt_broken.insert(ztxt_broken.end(), broken_zlib.begin(), broken_zlib.end());
    Bytes itxt_broken = BytesOf(std::string("preset\0\1\0\0\0", 11));
    itxt_broken.insert(itxt_broken.end(), broken_zlib.begin(), broken_zlib.end());
    Bytes ztxt_cut = ZTxtChunkData("preset", std::string(2000, 'x') + "end");
    // The last four bytes of a zlib stream are its Adler-32, so cutting eight also removes the end
    // of the deflate data.
    ztxt_cut.resize(ztxt_cut.size() - 8);  // stream ends early
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"7 bytes", Bytes(good.begin(), good.begin() + 7)},
        {"19 bytes with the signature", Bytes(good.begin(), good.begin() + 19)},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"wrong signature", wrong_signature},
        {"IEND before the preset chunk", PngFile({kHeader, kEnd, Text("preset", "<P/>")})},
        {"no preset chunk at all", PngFile({kHeader, Text("version", "2.2"), kEnd})},
        {"data ends after a chunk", PngFile({kHeader})},
        {"fewer than 12 bytes after a chunk",
         [] {
             Bytes file = PngFile({kHeader});
             // The smallest chunk takes 12 bytes (length, type and CRC with no data), so 11 cannot
             // hold one.
             file.insert(file.end(), 11, 0);
             return file;
         }()},
        {"chunk length past the end", length_past_end},
        {"chunk length near 4 GiB", length_huge},
        {"preset chunk one byte short", preset_cut_short},
        {"broken zTXt before a good tEXt", PngFile({kHeader, {"zTXt", ztxt_broken}, Text("preset", "<P/>"), kEnd})},
        {"broken iTXt before a good tEXt", PngFile({kHeader, {"iTXt", itxt_broken}, Text("preset", "<P/>"), kEnd})},
        {"truncated zlib stream", PngFile({kHeader, {"zTXt", ztxt_cut}, kEnd})},
        {"zTXt with no stream", PngFile({kHeader, {"zTXt", BytesOf(std::string("preset\0\0", 8))}, kEnd})},
        {"compressed iTXt with no stream", PngFile({kHeader, {"iTXt", BytesOf(std::string("preset\0\1\0\0\0", 11))}})},
    };
    for (const Case& c : cases) {
        Extracted got = Extract(c.file);
        EXPECT_FALSE(got.ok) << c.what;
        EXPECT_EQ(got.xml, "untouched") << c.what;
    }
}

TEST(ExtractPresetXml, EveryTruncationFailsUntilThePresetChunkIsWhole) {
    WorkAllowance work;
    const std::string xml = fixtures::PresetXml("Cut", "paintbrush", {{"Size", "12"}});
    for (const char* kind : {"tEXt", "iTXt", "zTXt"}) {
        const Bytes file = KppFile(xml, kind);
        // IHDR comes first (8 + 25 bytes); the preset chunk follows it.
        const size_t preset_end = 8 + 25 + 12 + (size_t(file[33]) << 24 | file[34] << 16 | file[35] << 8 | file[36]);
        // The 12 in preset_end is the chunk's length, type and CRC fields. With 300 bytes of data
        // the preset chunk ends at 8 + 25 + 12 + 300 = 345, so sizes 0 to 344 must fail and 345
        // onwards must succeed, since nothing after the chunk is needed.
        for (size_t size = 0; size <= file.size(); ++size) {
            PresetText got;
            const bool ok = ExtractPresetXml(work, std::span<const uint8_t>(file.data(), size), got).ok();
            EXPECT_EQ(ok, size >= preset_end) << kind << " cut to " << size;
            if (ok) {
                EXPECT_EQ(got.text, xml) << kind << " cut to " << size;
            }
        }
    }
}

TEST(ExtractPresetXml, LargeTextsGrowTheirBufferUpToTheCeiling) {
    WorkAllowance work;
    // A real-looking text of about 5 MB, from a stream a fraction its size.
    std::string big_value;
    // Counting upwards keeps the text from being one repeated run, while it still compresses well:
    // "0,0.5;1,0.5;2,0.5;" and so on, until it reaches 5000000 bytes.
    for (int i = 0; big_value.size() < 5000000; ++i) big_value += std::to_string(i) + ",0.5;";
    const std::string big_xml = fixtures::PresetXml("Big", "paintbrush", {{"SizeSensor", big_value}});
    for (const char* kind : {"iTXt", "zTXt"}) {
        Extracted got = Extract(KppFile(big_xml, kind));
        EXPECT_TRUE(got.ok) << kind;
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not two texts of 5
        // MB.
        EXPECT_TRUE(got.xml == big_xml) << kind << ": " << got.xml.size() << " bytes";
    }

    // A text of exactly 256 MiB is read; one byte more fails.
    Bytes chunk = BytesOf(std::string("preset\0\0", 8));
    // The 8 bytes of keyword, NUL and method 0 are the whole zTXt prefix, so the zlib stream can
    // be appended directly.
    Bytes fits = chunk;
    const Bytes zeros = fixtures::ZlibZeros(kMaxPresetTextBytes);
    fits.insert(fits.end(), zeros.begin(), zeros.end());
    {
        PresetText got;
        // Passing a temporary file is fine only because the text is compressed: it lives in got's
        // own buffer and outlasts the file. A tEXt view would dangle on the next line.
        EXPECT_TRUE(ExtractPresetXml(work, PngFile({kHeader, {"zTXt", fits}, kEnd}), got));
        EXPECT_EQ(got.text.size(), kMaxPresetTextBytes);
        EXPECT_EQ(got.text.find_first_not_of('\0'), std::string::npos);
    }

    Bytes too_big = chunk;
    const Bytes more_zeros = fixtures::ZlibZeros(kMaxPresetTextBytes + 1);
    too_big.insert(too_big.end(), more_zeros.begin(), more_zeros.end());
    // The prefix is the keyword and its NUL, flag 1 for compressed, method 0, then two NULs that
    // end an empty language tag and an empty translated keyword, 11 bytes in all.
    Bytes itxt_too_big = BytesOf(std::string("preset\0\1\0\0\0", 11));
    itxt_too_big.insert(itxt_too_big.end(), more_zeros.begin(), more_zeros.end());
    // A stream whose Adler-32 does not match its text is damaged too.
    Bytes wrong_check = ZTxtChunkData("preset", "<Preset/>");
    // The Adler-32 ends the stream, and the stream ends the chunk data, so flipping a bit of the
    // last byte spoils the checksum and leaves the compressed text intact.
    wrong_check.back() ^= 1;
    for (const PngChunk& preset :
         {PngChunk{"zTXt", too_big}, PngChunk{"iTXt", itxt_too_big}, PngChunk{"zTXt", wrong_check}}) {
        // The good tEXt chunk placed after the bad one must not be used as a fallback.
        Extracted failed = Extract(PngFile({kHeader, preset, Text("preset", "<P/>"), kEnd}));
        EXPECT_FALSE(failed.ok) << preset.type;
        EXPECT_EQ(failed.xml, "untouched") << preset.type;
    }
}

TEST(ExtractPresetXml, EveryInstalledPresetHoldsPresetXml) {
    WorkAllowance work;
    const std::filesystem::path folder = std::filesystem::path(VELMO_KRITA_DATA) / "paintoppresets";
    // Without the data folder the test is skipped, not failed, so machines lacking krita-data can
    // still run the suite.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "krita-data is not installed";
    int presets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".kpp") continue;
        ++presets;
        // Declared inside the loop and before xml, so the bytes outlive the view that a plain text
        // chunk would leave in xml.
        ByteBuffer bytes;
        ASSERT_TRUE(ReadWholeFile(work, entry.path().string(), bytes)) << entry.path();
        PresetText xml;
        EXPECT_TRUE(ExtractPresetXml(work, bytes, xml)) << entry.path();
        // With a start position of 0, rfind can match only at the front, so this is a prefix test.
        EXPECT_EQ(xml.text.rfind("<Preset ", 0), 0u) << entry.path();
        EXPECT_NE(xml.text.find("</Preset>"), std::string::npos) << entry.path();
    }
    // A folder that exists but holds no .kpp file would otherwise pass with nothing checked.
    EXPECT_GT(presets, 0);
}

}  // namespace
}  // namespace velmo
