// The fuzzers' structure-aware mutators, on seeds: whatever part they
// change, what they write is a file the plug-in reads, with every chunk CRC,
// member CRC and size true (these builds check them).
#include "structure_mutators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "codecs/zip_reader.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "paintop_import/krita/preset_container.h"
#include "paintop_import/paintop_driver.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using fuzz::ByteMutator;

// Stands in for libFuzzer's byte mutator with an edit that keeps a preset
// readable: "Ink" becomes "Inked" (the brush's name), and any other part
// has its last byte changed.
size_t RenameInk(uint8_t* data, size_t size, size_t max_size) {
    // The view shares `data`'s storage and copies nothing, so the search has to finish before the
    // bytes below are moved.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The quotes are part of the match, so a longer name that merely starts with Ink is left
    // alone, and a text already renamed to "Inked" is not matched again. Only the first occurrence
    // is edited.
    const size_t at = text.find("\"Ink\"");
    if (at != std::string_view::npos && size + 2 <= max_size) {
        // `at + 4` is the closing quote. It and everything after it move up two bytes, and "ed"
        // fills the gap. In `name="Ink"/>` (12 bytes, `at` = 5), bytes 9 to 11 go to 11 to 13 and
        // the result is 14 bytes long. The two ranges overlap, which `memcpy` does not allow.
        std::memmove(data + at + 4 + 2, data + at + 4, size - at - 4);
        std::memcpy(data + at + 4, "ed", 2);
        return size + 2;
    }
    // An empty input has no last byte, and `size - 1` would wrap. The caller must provide room for
    // at least one byte.
    if (size == 0) {
        data[0] = 'x';
        return 1;
    }
    // XOR with a non-zero constant always alters the byte, so this path never returns its input
    // unchanged. The length stays the same.
    data[size - 1] ^= 0x5A;
    return size;
}

// Everything but the name is fixed, so a mutated text can be compared whole with `Named("Inked")`,
// which also shows that nothing else in it moved.
std::string Named(const std::string& name) {
    return fixtures::PresetXml(name, "paintbrush", {{"OpacityValue", "0.5"}, {"CompositeOp", "normal"}});
}

// Every chunk's CRC true, and the chunk types in order.
std::vector<std::string> CheckedChunks(const Bytes& file) {
    std::vector<std::string> types;
    // Chunks start after the eight-byte PNG signature. A file shorter than that skips the loop and
    // fails the size check at the end.
    size_t at = 8;
    // Twelve bytes is the smallest chunk: length, type and CRC of four bytes each, around no data.
    while (at + 12 <= file.size()) {
        const size_t length =
            size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        // The loop condition keeps this subtraction from wrapping. `ADD_FAILURE` does not leave
        // the function, so the break is what prevents the reads past the end.
        if (length > file.size() - at - 12) {
            ADD_FAILURE() << "a chunk runs past the end at " << at;
            break;
        }
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const Bytes data(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        const size_t crc = at + 8 + length;
        const uint32_t stored =
            uint32_t(file[crc]) << 24 | uint32_t(file[crc + 1]) << 16 | uint32_t(file[crc + 2]) << 8 | file[crc + 3];
        // A PNG chunk's CRC covers its type and data but not its length, so a wrong length shows
        // up through the bounds check or a misplaced next chunk.
        EXPECT_EQ(stored, fixtures::PngChunkCrc(type, data)) << "chunk " << type << " at " << at;
        types.push_back(type);
        at += 12 + length;
    }
    // The last chunk must end exactly at the end of the file; even one to eleven stray bytes fail
    // here.
    EXPECT_EQ(at, file.size());
    return types;
}

// Helpers that return a value can't use the `ASSERT_` macros, so a failed extraction is recorded
// and the caller still gets whatever text there is. Each call has a fresh `WorkAllowance`.
std::string PresetTextOf(const Bytes& file) {
    WorkAllowance work;
    PresetText text;
    EXPECT_TRUE(ExtractPresetXml(work, file, text));
    return std::string(text.text);
}

// Names come back in the order of `result.brushes`, which the bundle tests rely on. A bad status
// is recorded without stopping, so the caller's comparison of names still runs.
std::vector<std::string> ImportedNames(const Bytes& file, bool bundle) {
    ImportResult result;
    std::string message;
    ImportContext context;
    const int32_t status = bundle ? ImportBundle(context, "m.bundle", file, result, message)
                                  : ImportPresetFile(context, "m.kpp", file, result, message);
    EXPECT_EQ(status, VELMO_OK) << message;
    std::vector<std::string> names;
    for (const ImportedBrush& brush : result.brushes) names.push_back(brush.params.name);
    return names;
}

TEST(PresetMutator, WritesTheTextBackIntoEachChunkKind) {
    for (const char* kind : {"zTXt", "iTXt", "tEXt"}) {
        const Bytes seed = fixtures::KppFile(Named("Ink"), kind);
        bool text_changed = false, picture_changed = false;
        // Each `choice` value selects a mutation. The range has to be wide enough to reach both
        // the text and the picture for every chunk kind, as checked after the loop.
        for (uint32_t choice = 0; choice < 16; ++choice) {
            fuzz::MutatorBytes out;
            ASSERT_TRUE(fuzz::MutatePresetFile(seed, choice, RenameInk, out)) << kind;
            EXPECT_EQ(CheckedChunks(out), CheckedChunks(seed)) << kind << ", seed " << choice;
            const std::string text = PresetTextOf(out);
            if (text == Named("Inked")) {
                text_changed = true;
                EXPECT_EQ(ImportedNames(out, false), std::vector<std::string>{"Inked"}) << kind;
            } else {
                // The picture around the text changed instead.
                EXPECT_EQ(text, Named("Ink")) << kind << ", seed " << choice;
                // With the text unchanged, the file itself must differ, or the mutator reported
                // success without doing anything.
                EXPECT_NE(out, seed) << kind << ", seed " << choice;
                picture_changed = true;
                EXPECT_EQ(ImportedNames(out, false), std::vector<std::string>{"Ink"}) << kind;
            }
        }
        EXPECT_TRUE(text_changed && picture_changed) << kind;
    }
}

TEST(PresetMutator, CrossesTwoTextsAtACut) {
    const std::string first = Named("Ink"), second = Named("Pencil");
    std::set<size_t> cuts;
    for (uint32_t choice = 0; choice < 8; ++choice) {
        fuzz::MutatorBytes out;
        // The two inputs keep their text in different chunk kinds, so crossing has to work on the
        // unpacked texts, not on the chunks' raw bytes.
        ASSERT_TRUE(fuzz::CrossPresetFiles(fixtures::KppFile(first), fixtures::KppFile(second, "iTXt"), choice, out));
        CheckedChunks(out);
        const std::string text = PresetTextOf(out);
        // Some head of the first text, then some tail of the second.
        bool found = false;
        // Cuts are tried from 0 upwards and the smallest that explains the text is kept, which may
        // be lower than the one really used when the texts agree around it. With "ABCD" and "WXYZ"
        // crossed to "ABZ", cuts 0 and 1 fail and cut 2 fits: head "AB", tail "Z".
        for (size_t cut = 0; cut <= std::min(first.size(), text.size()) && !found; ++cut) {
            const std::string_view tail = std::string_view(text).substr(cut);
            // The size test comes before the suffix comparison because `second.size() -
            // tail.size()` would otherwise wrap and make `compare` throw.
            found = first.compare(0, cut, text, 0, cut) == 0 && second.size() >= tail.size() &&
                    second.compare(second.size() - tail.size(), tail.size(), tail) == 0;
            if (found) cuts.insert(cut);
        }
        EXPECT_TRUE(found) << text;
    }
    EXPECT_GT(cuts.size(), 1u) << "the seed moves the cut";
}

// Bytes no mutator can read, the seed that asks for plain byte mutation,
// and a result too large for the room: the byte mutator gets the input as
// it is.
TEST(PresetMutator, LeavesWhatItCannotUseToTheByteMutator) {
    const Bytes preset = fixtures::KppFile(Named("Ink"));
    // The text alone, uncompressed: every structured mutation makes the file
    // two bytes longer.
    const Bytes plain = fixtures::PngFile({{"tEXt", fixtures::TextChunkData("preset", Named("Ink"))}, {"IEND", {}}});
    struct Case {
        const char* what;
        Bytes input;
        uint32_t seed;
        size_t max_size;
    };
    const Case cases[] = {
        {"not a PNG", BytesOf("plain \"Ink\" text"), 0, 64},
        {"a PNG without a preset", fixtures::PngFile({{"IHDR", Bytes(13, 1)}, {"IEND", {}}}), 0, 256},
        {"the plain-mutation seed", preset, 7, preset.size() + 64},
        {"no room for the result", plain, 0, plain.size() + 1},
    };
    for (const Case& test : cases) {
        // Every input goes through both entry points. None of them is a ZIP archive, so the bundle
        // mutator must fall back even for the readable preset.
        for (bool bundle : {false, true}) {
            Bytes data = test.input;
            // The mutators may write up to `max_size` bytes in place, so the buffer is grown to
            // that first; `std::max` keeps it from ever cutting the input.
            data.resize(std::max(test.max_size, data.size()));
            // Copied before the mutator overwrites `data`, so `RenameInk` run directly on the same
            // bytes gives the expected answer. It is passed the input's own size, not the padded
            // one.
            Bytes expected = data;
            const size_t expected_size = RenameInk(expected.data(), test.input.size(), test.max_size);
            const size_t size =
                bundle ? fuzz::MutateBundleInPlace(data.data(), test.input.size(), test.max_size, test.seed, RenameInk)
                       : fuzz::MutatePresetFileInPlace(data.data(), test.input.size(), test.max_size, test.seed,
                                                       RenameInk);
            ASSERT_EQ(size, expected_size) << test.what;
            // Only the first `size` bytes are the result; what lies beyond in the buffer is not
            // compared.
            EXPECT_TRUE(std::equal(data.begin(), data.begin() + long(size), expected.begin())) << test.what;
        }
    }
}

// A bundle of a manifest, a tip and two presets, the second deflated.
std::vector<fixtures::ZipMember> BundleMembers() {
    // The order matters: ink.kpp comes before pen.kpp, so the imported names are "Ink" and then
    // "Pen", and the tests below compare members by index.
    return {
        {.name = "mimetype", .data = BytesOf("application/x-krita-resourcebundle")},
        {.name = "META-INF/manifest.xml", .data = BytesOf("<manifest:manifest/>"), .deflate = true},
        {.name = "brushes/tip.gbr", .data = fixtures::GimpBrush(3, 2, 1, {10, 20, 30, 40, 50, 60}, "Tip")},
        {.name = "paintoppresets/ink.kpp", .data = fixtures::KppFile(Named("Ink"))},
        {.name = "paintoppresets/pen.kpp", .data = fixtures::KppFile(Named("Pen")), .deflate = true},
    };
}

// Every member unpacks, CRC checked, in the order given.
std::vector<std::pair<std::string, Bytes>> CheckedMembers(const Bytes& archive) {
    WorkAllowance work;
    std::vector<std::pair<std::string, Bytes>> members;
    std::vector<ZipEntry> entries;
    EXPECT_TRUE(ReadZipDirectory(work, archive, entries));
    UnpackedMember member;
    for (const ZipEntry& entry : entries) {
        EXPECT_TRUE(UnpackZipMember(work, archive, entry, member)) << entry.name;
        // `member` is reused for the next entry, so its bytes are copied out here.
        members.push_back({entry.name, Bytes(member.bytes.begin(), member.bytes.end())});
    }
    return members;
}

TEST(BundleMutator, RewritesTheArchiveAroundOneChangedMember) {
    const std::vector<fixtures::ZipMember> members = BundleMembers();
    const Bytes seed = fixtures::ZipArchive(members);
    std::set<std::string> changed_members;
    bool preset_renamed = false;
    for (uint32_t choice = 0; choice < 48; ++choice) {
        fuzz::MutatorBytes out;
        ASSERT_TRUE(fuzz::MutateBundle(seed, choice, RenameInk, out));
        const auto unpacked = CheckedMembers(out);
        // Fatal, because the loop below indexes `unpacked` by the original member count.
        ASSERT_EQ(unpacked.size(), members.size());
        int changed = 0;
        for (size_t index = 0; index < members.size(); ++index) {
            EXPECT_EQ(unpacked[index].first, members[index].name);
            // Unpacked contents are compared, so a member that was only compressed differently
            // does not count as changed.
            if (unpacked[index].second != members[index].data) {
                ++changed;
                changed_members.insert(members[index].name);
            }
        }
        EXPECT_EQ(changed, 1) << "seed " << choice;
        const std::vector<std::string> names = ImportedNames(out, true);
        // Both presets must still import whichever member changed. A last-byte edit on a raw .kpp
        // would land in its final chunk's CRC, so preset members have to be mutated through their
        // PNG structure.
        ASSERT_EQ(names.size(), 2u) << "seed " << choice;
        preset_renamed = preset_renamed || names[0] == "Inked";
    }
    EXPECT_EQ(changed_members.size(), members.size()) << "every member gets its turn";
    EXPECT_TRUE(preset_renamed) << "a preset member mutated through its text";
}

TEST(BundleMutator, CrossingBringsAMemberOfTheOther) {
    const Bytes first = fixtures::ZipArchive(BundleMembers());
    const Bytes second = fixtures::ZipArchive({
        {.name = "paintoppresets/ink.kpp", .data = fixtures::KppFile(Named("Other ink"))},
        {.name = "paintoppresets/new.kpp", .data = fixtures::KppFile(Named("New")), .deflate = true},
    });
    std::set<std::vector<std::string>> outcomes;
    for (uint32_t choice = 0; choice < 8; ++choice) {
        fuzz::MutatorBytes out;
        ASSERT_TRUE(fuzz::CrossBundles(first, second, choice, out));
        CheckedMembers(out);
        outcomes.insert(ImportedNames(out, true));
    }
    // The same-named preset replaced, or the new one added after the rest.
    EXPECT_EQ(outcomes, (std::set<std::vector<std::string>>{{"Other ink", "Pen"}, {"Ink", "Pen", "New"}}));
}

// Real seeds: each krita-data preset below 1 MiB, mutated through its text
// and through its picture, still reads.
TEST(PresetMutator, RealPresetsStayReadable) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VELMO_KRITA_DATA) / "paintoppresets";
    if (!fs::exists(folder)) GTEST_SKIP() << "krita-data is not installed";
    int files = 0;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.path().extension() != ".kpp" || item.file_size() > (1 << 20)) continue;
        std::ifstream stream(item.path(), std::ios::binary);
        // The empty braces become a default-constructed iterator, which marks the end of the
        // stream.
        const Bytes seed((std::istreambuf_iterator<char>(stream)), {});
        for (uint32_t choice = 0; choice < 4; ++choice) {
            fuzz::MutatorBytes out;
            ASSERT_TRUE(fuzz::MutatePresetFile(seed, choice, RenameInk, out)) << item.path();
            CheckedChunks(out);
            // The names of real presets are not known here, so the result is dropped; the check is
            // the `VELMO_OK` expectation inside the helper.
            ImportedNames(out, false);
        }
        ++files;
    }
    // A folder without a usable preset is reported as skipped, not as a pass that tested nothing.
    if (files == 0) GTEST_SKIP() << "no krita-data presets";
}

}  // namespace
}  // namespace velmo
