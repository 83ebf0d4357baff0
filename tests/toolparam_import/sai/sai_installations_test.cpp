// Whole SAI installations, one per code page their names are written in,
// and one with no lists at all: every tool, shape, texture and list
// resolves, and names come out right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "recording_host.h"
#include "sai_tree.h"
#include "slot_import.h"
#include "toolparam_import/sai/sai_resources.h"

namespace velmo {
namespace {

using fixtures::CorpusInstallation;

using fixtures::g_log;

class SaiInstallations : public ::testing::Test {
protected:
    // Holding the scope as a member means the recording host is in place before a test body runs
    // and until it ends.
    const fixtures::RecordingHostScope host_;
};

// Writes one corpus installation into its own temporary folder, so the importer reads real files.
// The corpus names its files by relative path; Path turns tool.file or list.file into the full
// path the import slot takes.
struct WrittenInstallation {
    fixtures::TempDir dir;
    CorpusInstallation install;
    explicit WrittenInstallation(fixtures::SaiLocale locale) : install(fixtures::MakeCorpusInstallation(locale)) {
        for (const auto& [path, bytes] : install.files) dir.Write(path, bytes);
    }
    std::string Path(const std::string& relative) const { return (dir.path() / relative).string(); }
};

// On Linux code page 932 stands in for the system page.
uint32_t ExpectedPage(uint32_t page) { return page == 932 ? kSystemCodePage : page; }

TEST_F(SaiInstallations, EachDecidesOnThePageItsListsAreWrittenIn) {
    WorkAllowance work;
    for (fixtures::SaiLocale locale : fixtures::kAllSaiLocales) {
        const WrittenInstallation written(locale);
        // The function gets only the folder, so whatever it decides from must be on disk before
        // this call.
        EXPECT_EQ(DecideSaiCodePage(work, {written.dir.path().string()}), ExpectedPage(written.install.code_page))
            << written.install.label;
    }
}

TEST_F(SaiInstallations, EveryToolFindsItsShapeAndTexture) {
    for (fixtures::SaiLocale locale : fixtures::kAllSaiLocales) {
        const WrittenInstallation written(locale);
        for (const fixtures::CorpusTool& tool : written.install.tools) {
            SCOPED_TRACE(written.install.label + " " + tool.file);
            const fixtures::SlotImport import(written.Path(tool.file));
            ASSERT_EQ(import.status, VELMO_OK) << import.message;
            ASSERT_EQ(import.count(), 1u);
            const ImportedBrush& brush = import.brush(0);
            EXPECT_EQ(import.name(0), tool.name);
            EXPECT_EQ(brush.tip.width, tool.tip_width);
            EXPECT_EQ(brush.texture.width, tool.texture_width);
            EXPECT_FLOAT_EQ(brush.params.size, tool.size);
            EXPECT_FLOAT_EQ(brush.params.hardness, tool.hardness);
            EXPECT_FLOAT_EQ(brush.params.blend, tool.blend);
            EXPECT_FLOAT_EQ(brush.params.dilution, tool.dilution);
            EXPECT_FLOAT_EQ(brush.params.persistence, tool.persistence);
            // A tool whose shape or texture is not found can still import with VELMO_OK and only
            // carry a note, so the status above proves little and the notes are searched too.
            const std::string notes = import.notes(0);
            EXPECT_EQ(notes.find("could not be read"), std::string::npos) << notes;
            EXPECT_EQ(notes.find("is not in"), std::string::npos) << notes;
            for (const std::string& note : tool.notes) EXPECT_NE(notes.find(note), std::string::npos) << note;
        }
    }
    // The log is read once, after the last installation, and is not cleared between tools, so a
    // single line from one of them fails the test.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SaiInstallations, EveryListGivesItsBrushesByTheirNames) {
    for (fixtures::SaiLocale locale : fixtures::kAllSaiLocales) {
        const WrittenInstallation written(locale);
        for (const fixtures::CorpusList& list : written.install.lists) {
            SCOPED_TRACE(written.install.label + " " + list.file);
            // g_log is shared between imports; without this the lines of one list would be judged
            // again under the next list's trace.
            g_log.clear();
            const fixtures::SlotImport import(written.Path(list.file));
            ASSERT_EQ(import.status, VELMO_OK) << import.message;
            EXPECT_EQ(import.names(), list.names);
            // rfind with start 0 can only match at position 0, so this asks whether the line
            // begins with the prefix. Bristle shapes are the one kind of entry that may be skipped
            // here; a bitmap that could not be read would fail.
            for (const std::string& line : g_log)
                EXPECT_EQ(line.rfind("skipped bristle shape elemap\\", 0), 0u) << line;
        }
    }
}

}  // namespace
}  // namespace velmo
