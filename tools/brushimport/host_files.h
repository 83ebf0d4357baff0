// The few operating-system services brushimport needs besides loading
// libraries: writing its output files by UTF-8 path, and asking whether
// stderr is a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Makes the folder at the UTF-8 path and any missing parents; true when it
// exists afterwards.
bool MakeFolders(const std::string& path);

// Writes `bytes` to the UTF-8 path, replacing the file; false when the file
// could not be written whole.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// Reads the whole file at the UTF-8 path into `bytes`; false when it cannot
// be read or holds more than `limit` bytes.
bool ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes);

// `folder` and `name` joined by one separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// The last part of a path; either slash separates folders, as everywhere
// in the plug-ins.
std::string FileNameOf(const std::string& path);

// True when stderr is a terminal (a console on Windows), where a progress
// line that rewrites itself reads well; false for files and pipes.
bool StderrIsTerminal();
