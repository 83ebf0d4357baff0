/*
 * Checks how the members of a ZIP are sorted into brushes by the names of their folders, for a set
 * of brushes and for a single brush at the root. Entries turns plain names into directory records,
 * FindSetBrushes or FindRootBrush sorts them, and the tests compare the order, the leftovers and
 * the record chosen for each role. The brushes point into the vector of records, so that vector
 * has to outlive them.
 */
#include "paintop_import/procreate/brush_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// Directory records named as listed, in order; the layout reads nothing
// else of them.
std::vector<ZipEntry> Entries(const std::vector<std::string>& names) {
    std::vector<ZipEntry> entries;
    // The braces fill the record's first field, the name; the others keep their defaults.
    for (const std::string& name : names) entries.push_back({name});
    return entries;
}

std::vector<std::string> FoldersOf(const BrushSetFolders& set) {
    std::vector<std::string> folders;
    for (const BrushFolder& brush : set.brushes) folders.push_back(brush.folder);
    return folders;
}

TEST(BrushFolders, SetOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> members, listed;
        std::vector<std::string> order, unlisted;
        // How many listed names have no brush: with A alone in the ZIP and X, A, Y listed, it is
        // 2.
        size_t missing;
    };
    // In the row with unlisted folders, D comes before C although D's archive is the last member:
    // its Shape.png came first, and the first member sets the place.
    const Case cases[] = {
        {"the list's order",
         {"A/Brush.archive", "B/Brush.archive", "C/Brush.archive"},
         {"C", "A", "B"},
         {"C", "A", "B"},
         {},
         0},
        {"listed names the ZIP lacks", {"A/Brush.archive"}, {"X", "A", "Y"}, {"A"}, {}, 2},
        {"a listed folder without an archive counts as missing",
         {"A/Shape.png", "B/Brush.archive"},
         {"A", "B"},
         {"B"},
         {},
         1},
        {"unlisted folders after, in ZIP order of their first member",
         {"D/Shape.png", "A/Brush.archive", "C/Brush.archive", "D/Brush.archive"},
         {"A"},
         {"A", "D", "C"},
         {"D", "C"},
         0},
        {"no list: ZIP order", {"B/Brush.archive", "A/Brush.archive"}, {}, {"B", "A"}, {"B", "A"}, 0},
        {"a name listed twice counts once", {"A/Brush.archive", "B/Brush.archive"}, {"B", "A", "B"}, {"B", "A"}, {}, 0},
        {"directory entries, __MACOSX and the list are no folders",
         {"A/", "A/Brush.archive", "__MACOSX/A/._Brush.archive", "__MACOSX/", "brushset.plist", "/Brush.archive"},
         {"A"},
         {"A"},
         {},
         0},
        {"only a folder's own archive makes it a brush",
         {"A/Reset/Brush.archive", "A/Sub01/Brush.archive"},
         {"A"},
         {},
         {},
         1},
        {"names are byte-exact", {"A/brush.archive", "a/Brush.archive"}, {"A"}, {"a"}, {"a"}, 1},
    };
    for (const Case& c : cases) {
        // Kept in a variable, not passed as a temporary, because the folders found point into it.
        const std::vector<ZipEntry> entries = Entries(c.members);
        const BrushSetFolders set = FindSetBrushes(entries, c.listed);
        EXPECT_EQ(FoldersOf(set), c.order) << c.what;
        EXPECT_EQ(set.unlisted, c.unlisted) << c.what;
        EXPECT_EQ(set.missing, c.missing) << c.what;
    }
}

TEST(BrushFolders, MembersOfOneBrush) {
    const std::vector<ZipEntry> entries =
        Entries({"U/Reset/Brush.archive", "U/Reset/Shape.png", "U/Sub01/Shape.png", "U/Sub01/Brush.archive",
                 "U/Brush.archive", "U/Shape.png", "U/Grain.png", "U/QuickLook/Thumbnail.png", "U/Shape.png"});
    const BrushSetFolders set = FindSetBrushes(entries, {"U"});
    ASSERT_EQ(set.brushes.size(), 1u);
    const BrushFolder& brush = set.brushes[0];
    // Compares addresses, not names. Two other archives come earlier in the ZIP, but they lie in
    // subfolders and must not be taken.
    EXPECT_EQ(brush.archive, &entries[4]);
    EXPECT_EQ(brush.shape, &entries[5]);  // the first of two
    EXPECT_EQ(brush.grain, &entries[6]);
    EXPECT_EQ(brush.thumbnail, &entries[7]);
    // Comes from the Sub01 folder; the root brush below has a Reset folder instead and is not
    // dual.
    EXPECT_TRUE(brush.dual_brush);

    // A .brush: the same names at the root.
    const std::vector<ZipEntry> root = Entries({"Reset/Brush.archive", "Brush.archive", "Reset/Grain.png",
                                                "__MACOSX/._Shape.png", "Signature/SignaturePicture.png"});
    const BrushFolder single = FindRootBrush(root);
    EXPECT_EQ(single.archive, &root[1]);
    // The ZIP does hold a ._Shape.png and a Grain.png, but under __MACOSX and Reset, which are not
    // the brush's own folder.
    EXPECT_EQ(single.shape, nullptr);
    EXPECT_EQ(single.grain, nullptr);
    EXPECT_FALSE(single.dual_brush);
    // The trailing slash makes the second name a directory, so no archive is left at the root.
    EXPECT_EQ(FindRootBrush(Entries({"Reset/Brush.archive", "Brush.archive/"})).archive, nullptr);
}

}  // namespace
}  // namespace velmo
