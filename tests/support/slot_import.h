// One import through the slot, as the host makes it, kept alive for a test.
// Header only: the slot comes from whichever plug-in core the test links.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/brush_record.h"
#include "common/plugin_frame.h"

namespace fixtures {

struct SlotImport {
    int32_t status = -1;
    VelmoImportHandle handle = nullptr;
    std::string message;  // LastErrorText right after the import

    explicit SlotImport(const std::string& path) {
        status = velmo::ImportFileSlot(path.c_str(), &handle);
        message = velmo::LastErrorText();
    }
    // With a test's hooks in the import's context; `work_after`, when not
    // null, gets the import's work figures as it ends.
    SlotImport(const std::string& path, const velmo::ImportHooks& hooks, velmo::ImportWorkFigures* work_after) {
        status = velmo::ImportFileSlot(path.c_str(), &handle, hooks, work_after);
        message = velmo::LastErrorText();
    }
    ~SlotImport() { velmo::ImportTable()->release(handle); }
    SlotImport(const SlotImport&) = delete;
    SlotImport& operator=(const SlotImport&) = delete;

    size_t count() const { return handle ? handle->brushes.size() : 0; }
    const velmo::ImportedBrush& brush(size_t i) const { return handle->brushes.at(i); }
    std::string name(size_t i) const { return std::string(velmo::NameOf(brush(i).params)); }
    std::string notes(size_t i) const { return std::string(velmo::NotesOf(brush(i).params)); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < count(); ++i) out.push_back(name(i));
        return out;
    }
};

}  // namespace fixtures
