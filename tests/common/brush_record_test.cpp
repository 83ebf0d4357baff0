/*
 * Checks the brush parameter record and the copy of a grey plane into an image buffer. The record
 * keeps its text in fixed byte arrays, so the tests reset it, append notes or store a name, and
 * then read it back through NotesOf, NameOf or the raw bytes. The copy tests lay out their own
 * memory, so they can check the bytes that must stay untouched as well as the pixels written.
 */
#include "common/brush_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace velmo {
namespace {

TEST(ResetBrushParams, WritesTheDefaults) {
    VelmoBrushParams p;
    // A non-zero fill means that a zero found later was written by the reset and was not there by
    // chance.
    std::memset(&p, 0x5a, sizeof p);
    ResetBrushParams(p);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&p);
    float airbrush_rate;
    int32_t reserved;
    // Reading at fixed byte offsets pins the layout as well as the values, so a field that moves
    // shows up here even if its default is right.
    std::memcpy(&airbrush_rate, bytes + 464, 4);
    std::memcpy(&reserved, bytes + 468, 4);
    EXPECT_EQ(airbrush_rate, -1.0f);
    EXPECT_EQ(reserved, -1);
    for (int i = 436; i < 444; ++i) EXPECT_EQ(bytes[i], 0) << i;  // angle 0.0, follow_stroke 0
    EXPECT_EQ(p.struct_size, 992u);
    EXPECT_EQ(p.roundness, 1.0f);
    EXPECT_EQ(p.size, -1.0f);
    EXPECT_EQ(p.persistence, -1.0f);
    EXPECT_EQ(p.kind, 0u);
    EXPECT_EQ(p.size_curve_count, 0u);
    EXPECT_EQ(p.name[0], 0);
    EXPECT_EQ(p.notes[511], 0);
}

TEST(AddNote, JoinsDeduplicatesAndCuts) {
    VelmoBrushParams p;
    ResetBrushParams(p);
    AddNote(p, "a");
    EXPECT_EQ(NotesOf(p), "a");
    AddNote(p, "b");
    EXPECT_EQ(NotesOf(p), "a\nb");
    AddNote(p, "a");
    EXPECT_EQ(NotesOf(p), "a\nb");
    AddNote(p, "");
    EXPECT_EQ(NotesOf(p), "a\nb");

    ResetBrushParams(p);
    AddNote(p, "");
    EXPECT_EQ(NotesOf(p), "");

    // A note is known only when an earlier note is the same whole line; one
    // that is part of a longer note, or spans two, is still added.
    struct WholeCase {
        std::vector<std::string> earlier;
        std::string note;
        std::string expected;
    };
    // The third case spans the end of one line and the whole of the next. In the last, a search
    // that stopped at its first hit, inside "secondary", would miss the real line "second" and add
    // it again.
    const WholeCase whole_cases[] = {
        {{"auto tip randomness (grain) dropped"}, "dropped", "auto tip randomness (grain) dropped\ndropped"},
        {{"texture dropped"}, "texture", "texture dropped\ntexture"},
        {{"a b", "c"}, "b\nc", "a b\nc\nb\nc"},
        {{"first", "second", "third"}, "second", "first\nsecond\nthird"},
        {{"first", "second"}, "second", "first\nsecond"},
        {{"secondary", "second"}, "second", "secondary\nsecond"},
    };
    for (const WholeCase& c : whole_cases) {
        ResetBrushParams(p);
        for (const std::string& note : c.earlier) AddNote(p, note);
        AddNote(p, c.note);
        EXPECT_EQ(NotesOf(p), c.expected) << c.note;
    }

    ResetBrushParams(p);
    AddNote(p, std::string(500, 'x'));
    AddNote(p, std::string(40, 'y'));
    // 500 bytes, one newline and 10 of the 40 make 511, which leaves byte 511 for the terminator.
    EXPECT_EQ(NotesOf(p), std::string(500, 'x') + "\n" + std::string(10, 'y'));
    AddNote(p, "later notes are lost");
    EXPECT_EQ(NotesOf(p).size(), 511u);
    EXPECT_EQ(p.notes[511], 0);
}

TEST(StoreName, CutsAt127Bytes) {
    VelmoBrushParams p;
    ResetBrushParams(p);
    StoreName(p, std::string(200, 'n'));
    EXPECT_EQ(NameOf(p), std::string(127, 'n'));
    // "Ink" takes bytes 0 to 2 and its terminator byte 3, so byte 4 is the first to show whether
    // the tail was cleared.
    StoreName(p, "Ink");
    EXPECT_EQ(NameOf(p), "Ink");
    EXPECT_EQ(p.name[4], 0);  // the longer name's bytes do not linger
}

TEST(CopyPlaneOut, WritesGreyIntoAllFourChannelsRowByRow) {
    GrayPlane plane{3, 2, {10, 20, 200, 40, 50, 60}};
    uint8_t memory[32];
    std::memset(memory, 0xee, sizeof memory);
    // Three pixels of four channels take 12 bytes, but rows start 16 apart, so each row ends in 4
    // bytes of padding.
    VelmoImageBuffer buffer{memory, 3, 2, 16};
    ASSERT_EQ(CopyPlaneOut(plane, &buffer), VELMO_OK);
    const uint8_t expected_row0[12] = {10, 10, 10, 10, 20, 20, 20, 20, 200, 200, 200, 200};
    const uint8_t expected_row1[12] = {40, 40, 40, 40, 50, 50, 50, 50, 60, 60, 60, 60};
    EXPECT_EQ(std::memcmp(memory, expected_row0, 12), 0);
    EXPECT_EQ(std::memcmp(memory + 16, expected_row1, 12), 0);
    for (int i = 12; i < 16; ++i) EXPECT_EQ(memory[i], 0xee) << i;  // padding untouched
    for (int i = 28; i < 32; ++i) EXPECT_EQ(memory[i], 0xee) << i;
}

TEST(CopyPlaneOut, AnswersEmptyPlaneFirstThenBufferFaults) {
    uint8_t memory[64] = {};
    GrayPlane empty;
    GrayPlane plane{2, 2, {1, 2, 3, 4}};
    // Both mismatched buffers need only 24 of the 64 bytes, so they are refused because their size
    // differs from the plane's, not for lack of room.
    VelmoImageBuffer wider{memory, 3, 2, 12};
    VelmoImageBuffer taller{memory, 2, 3, 8};
    VelmoImageBuffer no_data{nullptr, 2, 2, 8};
    struct Case {
        const GrayPlane* plane;
        const VelmoImageBuffer* buffer;
        int32_t status;
    } cases[] = {
        {&empty, nullptr, VELMO_ERR_NOT_FOUND}, {&empty, &wider, VELMO_ERR_NOT_FOUND},
        {&plane, nullptr, VELMO_ERR_BUFFER},    {&plane, &no_data, VELMO_ERR_BUFFER},
        {&plane, &wider, VELMO_ERR_BUFFER},     {&plane, &taller, VELMO_ERR_BUFFER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyPlaneOut(*c.plane, c.buffer), c.status);
    }
    for (uint8_t byte : memory) EXPECT_EQ(byte, 0);  // nothing written on a refusal
}

}  // namespace
}  // namespace velmo
