// The SAI plug-in as a host meets it: through the loaded library, its log
// callback, and the brushimport program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "host_harness.h"
#include "sai_tree.h"

namespace {

using fixtures::SaiTree;

// RecordLog joins id and message with a bar, so an expected line needs the plug-in's id in front.
std::string Logged(const std::string& message) { return "rhu.toolparam_import|" + message; }

TEST(SaiHost, ListImportLogsSkippedLinesAndHandsOverTheBrushes) {
    const LoadedPlugin& plugin = host::Toolparam();
    // The loaded plug-in is shared by the process and Plugin() initialises it on the first load
    // alone, so the test sets the host it needs.
    ASSERT_EQ(plugin.init(&host::kRecordingHost), VELMO_OK);
    const VelmoBrushImportTable* table = plugin.table;
    SaiTree tree;
    // The list is shared too; lines left by earlier imports would break the exact comparison
    // below.
    host::LogLines().clear();
    VelmoImportHandle handle = nullptr;
    ASSERT_EQ(table->import_file(tree.Path("brushform.conf").c_str(), &handle), VELMO_OK) << plugin.last_error();
    // A skipped list line is a log entry and not an error: the import succeeds and the error text
    // stays empty.
    EXPECT_STREQ(plugin.last_error(), "");
    EXPECT_EQ(host::LogLines(), (std::vector<std::string>{Logged("skipped bristle shape elemap\\hair.bmp"),
                                                          Logged("shape \"missing.bmp\" could not be read")}));
    ASSERT_EQ(table->brush_count(handle), 3);

    VelmoBrushParams params;
    std::memset(&params, 0, sizeof params);
    ASSERT_EQ(table->get_params(handle, 2, &params), VELMO_OK);
    EXPECT_EQ(std::string(params.name), fixtures::kSoftUtf8);
    EXPECT_EQ(params.size, 5.0f);

    // The 4 x 4 tile, stamped: corners gone, RGBA all equal to the grey.
    int32_t width = 0, height = 0;
    ASSERT_EQ(table->tip_size(handle, 1, &width, &height), VELMO_OK);
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 4);
    // The fill value 77 is neither of the expected values 0 and 255, so a checked byte that
    // copy_tip left unwritten would show.
    std::vector<uint8_t> pixels(4 * 4 * 4, 77);
    // The last number is the row stride: 4 pixels of 4 bytes make 16.
    VelmoImageBuffer buffer = {pixels.data(), 4, 4, 16};
    ASSERT_EQ(table->copy_tip(handle, 1, &buffer), VELMO_OK);
    // Eight bytes are the first two pixels of the top row: the corner, all zero, and its
    // neighbour, all 255.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_EQ(table->texture_size(handle, 1, nullptr, nullptr), VELMO_ERR_NOT_FOUND);
    // Released here because the next import stores a new handle in the same variable.
    table->release(handle);

    // Without a host, the same import logs nothing and still succeeds.
    ASSERT_EQ(plugin.init(nullptr), VELMO_OK);
    host::LogLines().clear();
    ASSERT_EQ(table->import_file(tree.Path("brushform.conf").c_str(), &handle), VELMO_OK);
    EXPECT_EQ(table->brush_count(handle), 3);
    EXPECT_TRUE(host::LogLines().empty());
    table->release(handle);
    // Puts the recording host back, since later tests in this process get the same plug-in and may
    // read its log.
    ASSERT_EQ(plugin.init(&host::kRecordingHost), VELMO_OK);
}

TEST(SaiHost, FailureLeavesItsMessage) {
    const LoadedPlugin& plugin = host::Toolparam();
    SaiTree tree;
    VelmoImportHandle handle = nullptr;
    // The section name decides here: the file is readable, but [Brush] is neither of the two
    // sections the message names.
    EXPECT_EQ(plugin.table->import_file(tree.WriteTool("pen.ini", "[Brush]\n").c_str(), &handle), VELMO_ERR_FORMAT);
    EXPECT_EQ(handle, nullptr);
    EXPECT_STREQ(plugin.last_error(),
                 "not a SAI brush: no [ToolParam] (SAI 1) or [Parameters] (SAI 2 scatter) section");
    EXPECT_EQ(plugin.table->import_file(tree.Path("elemap/hair.bmp").c_str(), &handle), VELMO_ERR_FORMAT);
    EXPECT_EQ(plugin.table->import_file(tree.Path("nothing.conf").c_str(), &handle), VELMO_ERR_FORMAT);
    EXPECT_STREQ(plugin.last_error(), "not a SAI list: expected brushform.conf, brushtex.conf or papertex.conf");
}

// brushimport picks this plug-in for all three extensions and prints each
// file's brushes and log lines.
TEST(SaiHost, BrushimportReadsToolFilesListsAndBitmaps) {
    SaiTree tree;
    const std::string tool = tree.WriteTool("Pen.ini", "[ToolParam]\nid=5\nbshpr=1\n");
    std::string command = std::string("'") + VELMO_BRUSHIMPORT + "'";
    // The quotes keep spaces in a path together; a path holding a single quote would end the
    // quoting early.
    for (const std::string& file : {tool, tree.Path("brushtex.conf"), tree.Path("papertex/rough.bmp")}) {
        command += " '" + file + "'";
    }
    // Stderr joins the pipe, so a failure's text also lands in the output that the assertions
    // print.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    // Reads until end of file before pclose, so the program can't stall on a full pipe or lose its
    // reader midway.
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const std::string& expected : {
             std::string("plugin: rhu.toolparam_import"),
             std::string("-- brush 0: Pen"),
             std::string("Eraser"),
             std::string("shape \"ink\" is a tile SAI stretches over each dab; Velmo stamps it once, under a disc"),
             std::string("-- brush 0: paper"),
             std::string("-- brush 1: ") + fixtures::kWashiUtf8,
             std::string("texture \"gone.bmp\" could not be read"),
             std::string("-- brush 0: rough"),
             std::string("texture: 32 x 16"),
         }) {
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    }
    // Exit status 0 covers the run; this also rules out a format failure shown for a single file.
    EXPECT_EQ(output.find("status: 5"), std::string::npos) << output;
}

}  // namespace
