/*
 * Checks that the import slot refuses a file by its extension, even when the content is a valid
 * tool section: the handle stays null, the error text lists the readable extensions, and the
 * plugin's table and id agree.
 */
#include <gtest/gtest.h>

#include "common/plugin_frame.h"
#include "fixtures.h"

namespace velmo {
namespace {

TEST(SaiFrame, UnknownExtensionsAreRefused) {
    fixtures::TempDir dir;
    for (const char* file : {"notes.txt", "noextension"}) {
        std::string path = dir.Write(file, fixtures::BytesOf("[ToolParam]\n"));
        VelmoImportHandle handle = nullptr;
        EXPECT_EQ(ImportFileSlot(path.c_str(), &handle), VELMO_ERR_FORMAT) << file;
        EXPECT_EQ(handle, nullptr);
        EXPECT_STREQ(LastErrorText(), "not a file this plugin reads (ini, conf, bmp)");
    }
    EXPECT_STREQ(ImportTable()->extensions(), "ini;conf;bmp");
    EXPECT_STREQ(kPluginInfo.id, "rhu.toolparam_import");
}

}  // namespace
}  // namespace velmo
