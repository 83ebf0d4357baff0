// Part of the host contract that both plug-ins share word for word.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "host_harness.h"

namespace {

using fixtures::Bytes;

// What one plug-in must report about itself. The boundary tests loop over these rows, so both
// libraries are held to the same rules and differ only in the values listed here.
struct PluginCase {
    const char* path;
    const char* id;
    const char* display_name;
    uint32_t word1;
    // Compared as one whole string, so the order of the extensions and the semicolons between them
    // are part of what is checked.
    const char* extensions;
};

const PluginCase kPlugins[] = {
    {VELMO_PAINTOP_PLUGIN, "rhu.paintop_import", "Krita, GIMP, MyPaint, Photoshop and Procreate brushes", 9,
     "kpp;bundle;gih;vbr;myb;abr;gbr;brushset;brush"},
    {VELMO_TOOLPARAM_PLUGIN, "rhu.toolparam_import", "PaintTool SAI brushes", 7, "ini;conf;bmp"},
};

TEST(Boundary, InfoTableAndExtensions) {
    for (const PluginCase& c : kPlugins) {
        const LoadedPlugin& plugin = host::Plugin(c.path);
        const VelmoPluginInfo* info = plugin.get_info();
        // Asking twice must give the same address, so a host can keep the pointer rather than copy
        // the table.
        EXPECT_EQ(info, plugin.get_info());
        EXPECT_EQ(info->info_size, 40u);
        EXPECT_EQ(info->word1, c.word1);
        EXPECT_EQ(info->table_version, 7u);
        EXPECT_EQ(info->reserved, 0u);
        EXPECT_STREQ(info->id, c.id);
        EXPECT_STREQ(info->display_name, c.display_name);
        EXPECT_STREQ(info->version, "1.1");
        const VelmoBrushImportTable* table = plugin.get_table(7);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table, plugin.get_table(7));
        EXPECT_EQ(table->table_size, 80u);
        // The version has to match exactly: one below and one above 7 are refused with null, just
        // like zero and a negative number.
        for (int32_t version : {6, 8, 0, -7}) EXPECT_EQ(plugin.get_table(version), nullptr) << version;
        EXPECT_STREQ(table->extensions(), c.extensions);
        EXPECT_NE(plugin.last_error(), nullptr);
        EXPECT_EQ(plugin.init(nullptr), VELMO_OK);
        // A null host is accepted too, but the library stays loaded for the whole process, so the
        // recording host is put back for the tests that run later.
        EXPECT_EQ(plugin.init(&host::kRecordingHost), VELMO_OK);
    }
}

TEST(Boundary, NullArgumentsLeaveTheOutPointerAndErrorText) {
    for (const PluginCase& c : kPlugins) {
        const LoadedPlugin& plugin = host::Plugin(c.path);
        const VelmoBrushImportTable* table = plugin.table;
        VelmoImportHandle handle = nullptr;
        // This import has to fail first: it leaves a non-empty error text, against which the
        // rejected calls below can be compared.
        ASSERT_NE(table->import_file("/no/such/file.txt", &handle), VELMO_OK);
        std::string previous = plugin.last_error();
        ASSERT_FALSE(previous.empty());
        // A made-up address that is never dereferenced. If the rejected import stored anything,
        // even null, the comparison would show it.
        VelmoImportHandle sentinel = reinterpret_cast<VelmoImportHandle>(uintptr_t(0x1234));
        EXPECT_EQ(table->import_file(nullptr, &sentinel), VELMO_ERR_INVALID_ARG);
        EXPECT_EQ(sentinel, reinterpret_cast<VelmoImportHandle>(uintptr_t(0x1234)));
        EXPECT_EQ(table->import_file("x.gbr", nullptr), VELMO_ERR_INVALID_ARG);
        EXPECT_EQ(plugin.last_error(), previous);
        EXPECT_EQ(table->brush_count(nullptr), 0);
        table->release(nullptr);
        VelmoBrushParams params;
        int32_t width = 0;
        EXPECT_EQ(table->get_params(nullptr, 0, &params), VELMO_ERR_INVALID_ARG);
        EXPECT_EQ(table->tip_size(nullptr, 0, &width, &width), VELMO_ERR_INVALID_ARG);
        EXPECT_EQ(table->copy_tip(nullptr, 0, nullptr), VELMO_ERR_INVALID_ARG);
        EXPECT_EQ(table->texture_size(nullptr, 0, nullptr, nullptr), VELMO_ERR_INVALID_ARG);
        EXPECT_EQ(table->copy_texture(nullptr, 0, nullptr), VELMO_ERR_INVALID_ARG);
        // Argument errors are told by the return code alone; the text of the last failed import
        // survives all of these calls.
        EXPECT_EQ(plugin.last_error(), previous);
    }
}

// One GIMP brush imported through the paintop plug-in, for the slot rules.
class GimpHandle : public ::testing::Test {
protected:
    void SetUp() override {
        plugin_ = &host::Paintop();
        table_ = plugin_->table;
        // Six grey bytes, one per pixel, in rows of three: row 0 is 200, 1, 2 and row 1 is 3, 4,
        // 5. The copy test looks for the 200 and the 3 that start the rows.
        Bytes pixels = {200, 1, 2, 3, 4, 5};
        path_ = dir_.Write("tip.gbr", fixtures::GimpBrush(3, 2, 1, pixels, "Ink"));
        // A fatal failure here skips the test body but still runs TearDown, which may then release
        // a null handle; the slot accepts that.
        ASSERT_EQ(table_->import_file(path_.c_str(), &handle_), VELMO_OK) << plugin_->last_error();
    }
    void TearDown() override { table_->release(handle_); }

    fixtures::TempDir dir_;
    std::string path_;
    const LoadedPlugin* plugin_ = nullptr;
    const VelmoBrushImportTable* table_ = nullptr;
    VelmoImportHandle handle_ = nullptr;
};

// The first four bytes of the destination carry the caller's record size in. Zero asks for the
// full 992 bytes and is replaced by 992; any other size limits the copy and stays as it was, so
// 100 gets 100 bytes and 2000 gets 992 while still reading 2000.
TEST_F(GimpHandle, GetParamsExchangesTheCallersSize) {
    EXPECT_EQ(table_->brush_count(handle_), 1);
    struct Case {
        uint32_t caller_size;
        size_t copied;
        uint32_t size_after;
    } cases[] = {{0, 992, 992}, {100, 100, 100}, {992, 992, 992}, {2000, 992, 2000}, {3, 3, 3}};
    for (const Case& c : cases) {
        // Longer than the largest size tried, so a write past the caller's 2000 bytes would still
        // land in the 0xab filler.
        std::vector<uint8_t> destination(2100, 0xab);
        std::memcpy(destination.data(), &c.caller_size, 4);
        ASSERT_EQ(table_->get_params(handle_, 0, reinterpret_cast<VelmoBrushParams*>(destination.data())), VELMO_OK);
        uint32_t size_after = 0;
        std::memcpy(&size_after, destination.data(), 4);
        // With a size of 3 the four-byte size field is only partly covered by the copy, so its
        // value is not compared.
        if (c.copied >= 4) {
            EXPECT_EQ(size_after, c.size_after) << c.caller_size;
        }
        // The record's bytes arrived up to `copied`; nothing past it was written.
        VelmoBrushParams full;
        // A zeroed size field requests the whole record, which serves as the reference for the
        // partial copies.
        std::memset(&full, 0, sizeof full);
        table_->get_params(handle_, 0, &full);
        const uint8_t* record = reinterpret_cast<const uint8_t*>(&full);
        for (size_t i = 4; i < c.copied; ++i) ASSERT_EQ(destination[i], record[i]) << c.caller_size << " @" << i;
        // Bytes 0 to 3 were filled by the test itself, so for size 3 the untouched range starts at
        // 4, not 3.
        for (size_t i = std::max<size_t>(c.copied, 4); i < destination.size(); ++i)
            ASSERT_EQ(destination[i], 0xab) << c.caller_size << " @" << i;
    }
    VelmoBrushParams params;
    std::memset(&params, 0, sizeof params);
    ASSERT_EQ(table_->get_params(handle_, 0, &params), VELMO_OK);
    EXPECT_STREQ(params.name, "Ink");
    EXPECT_EQ(params.reserved, -1);
    EXPECT_EQ(params.has_tip, 1u);
}

TEST_F(GimpHandle, IndexRulesOnEverySlot) {
    VelmoBrushParams params{};
    uint8_t pixels[24];
    // Three pixels of four bytes make a 12-byte row, and two rows fill the 24 bytes. The buffer
    // fits the tip, so only the index can be at fault.
    VelmoImageBuffer buffer{pixels, 3, 2, 12};
    for (int32_t index : {-1, 1, 1000}) {
        EXPECT_EQ(table_->get_params(handle_, index, &params), VELMO_ERR_INVALID_ARG) << index;
        EXPECT_EQ(table_->tip_size(handle_, index, nullptr, nullptr), VELMO_ERR_INVALID_ARG) << index;
        EXPECT_EQ(table_->copy_tip(handle_, index, &buffer), VELMO_ERR_INVALID_ARG) << index;
        // The index is judged before the texture is looked for: this brush has none, yet a bad
        // index gives the argument error rather than "not found".
        EXPECT_EQ(table_->texture_size(handle_, index, nullptr, nullptr), VELMO_ERR_INVALID_ARG) << index;
        EXPECT_EQ(table_->copy_texture(handle_, index, &buffer), VELMO_ERR_INVALID_ARG) << index;
    }
    EXPECT_EQ(table_->get_params(handle_, 0, nullptr), VELMO_ERR_INVALID_ARG);
}

TEST_F(GimpHandle, TipAndTextureSlots) {
    int32_t width = -5, height = -5;
    EXPECT_EQ(table_->texture_size(handle_, 0, &width, &height), VELMO_ERR_NOT_FOUND);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -5);
    // A missing texture is reported even with a null buffer, so that check comes ahead of the
    // buffer's.
    EXPECT_EQ(table_->copy_texture(handle_, 0, nullptr), VELMO_ERR_NOT_FOUND);
    // Either out pointer may be null when the caller wants only one dimension.
    ASSERT_EQ(table_->tip_size(handle_, 0, &width, nullptr), VELMO_OK);
    EXPECT_EQ(width, 3);
    ASSERT_EQ(table_->tip_size(handle_, 0, nullptr, &height), VELMO_OK);
    EXPECT_EQ(height, 2);

    std::vector<uint8_t> pixels(4 * 4 * 2, 0xcd);
    // There is room enough, but the width is 4 where the tip has 3. The size must match exactly,
    // and a refused copy writes nothing.
    VelmoImageBuffer wider{pixels.data(), 4, 2, 16};
    EXPECT_EQ(table_->copy_tip(handle_, 0, &wider), VELMO_ERR_BUFFER);
    for (uint8_t byte : pixels) ASSERT_EQ(byte, 0xcd);
    // Rows start 16 bytes apart but hold only 12 bytes of pixels, so bytes 12 to 15 are a gap and
    // row 1 begins at byte 16.
    VelmoImageBuffer exact{pixels.data(), 3, 2, 16};
    ASSERT_EQ(table_->copy_tip(handle_, 0, &exact), VELMO_OK);
    EXPECT_EQ(pixels[0], 200);
    EXPECT_EQ(pixels[3], 200);    // alpha carries the grey
    EXPECT_EQ(pixels[12], 0xcd);  // the gap after a row is untouched
    EXPECT_EQ(pixels[16], 3);
}

TEST(Boundary, ErrorTextClearsOnSuccessAndHandlesAreIndependent) {
    const LoadedPlugin& plugin = host::Paintop();
    const VelmoBrushImportTable* table = plugin.table;
    fixtures::TempDir dir;
    std::string a = dir.Write("a.gbr", fixtures::GimpBrush(1, 1, 1, {1}, "A"));
    std::string b = dir.Write("b.gbr", fixtures::GimpBrush(2, 2, 1, {1, 2, 3, 4}, "B"));
    VelmoImportHandle failed = nullptr, first = nullptr, second = nullptr;
    EXPECT_EQ(table->import_file(dir.Write("bad.gbr", {1, 2, 3}).c_str(), &failed), VELMO_ERR_FORMAT);
    EXPECT_STREQ(plugin.last_error(), "not a GIMP brush: the header needs 20 bytes, the file has 3 bytes left");
    ASSERT_EQ(table->import_file(a.c_str(), &first), VELMO_OK);
    EXPECT_STREQ(plugin.last_error(), "");
    ASSERT_EQ(table->import_file(b.c_str(), &second), VELMO_OK);
    // Released while the first handle is still open; reading "A" afterwards shows that the two
    // imports share no record.
    table->release(second);
    VelmoBrushParams params{};
    ASSERT_EQ(table->get_params(first, 0, &params), VELMO_OK);
    EXPECT_STREQ(params.name, "A");
    table->release(first);
    // Shutdown forgets the host but keeps the error text.
    EXPECT_EQ(table->import_file(dir.Write("bad2.gbr", {1}).c_str(), &failed), VELMO_ERR_FORMAT);
    plugin.shutdown();
    EXPECT_STREQ(plugin.last_error(), "not a GIMP brush: the header needs 20 bytes, the file has 1 byte left");
    // The plug-in object is shared by the whole process, so the host that shutdown dropped is set
    // again for later tests.
    plugin.init(&host::kRecordingHost);
}

}  // namespace
