// The system services on POSIX systems: paths as they are, positioned reads,
// and code page 932 through iconv.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "common/paths.h"
#include "common/platform.h"

namespace velmo {

// The host's paths may use '\\' between folders; POSIX knows only '/'.
// A path with a NUL inside names something else to the system (the part
// before it), so it becomes the empty path, which opens nothing.
static std::string NativePath(std::string_view utf8) {
    if (utf8.find('\0') != std::string_view::npos) return std::string();
    std::string path(utf8);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

FileHandle OpenFileForPositionedReads(std::string_view utf8_path) {
    std::string path = NativePath(utf8_path);
    // Non-blocking, so that a pipe or device named by the path cannot hang
    // the open; only regular files go on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kNoFile;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNoFile;
    }
    return FileHandle(fd);
}

void CloseFileHandle(FileHandle file) {
    if (file != kNoFile) ::close(int(file));
}

int64_t FileSizeOfHandle(FileHandle file) {
    struct stat info;
    if (::fstat(int(file), &info) != 0) return -1;
    return int64_t(info.st_size);
}

bool FileIdentityOfHandle(FileHandle file, FileIdentity& identity) {
    struct stat info;
    if (::fstat(int(file), &info) != 0) return false;
    identity.volume = uint64_t(info.st_dev);
    identity.index = uint64_t(info.st_ino);
    return true;
}

int64_t ReadFileAt(FileHandle file, uint64_t offset, uint8_t* out, uint64_t count) {
    uint64_t done = 0;
    while (done < count) {
        const size_t chunk = size_t(std::min<uint64_t>(count - done, uint64_t(1) << 30));
        const ssize_t read = ::pread(int(file), out + done, chunk, off_t(offset + done));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return -1;
        if (read == 0) break;
        done += uint64_t(read);
    }
    return int64_t(done);
}

std::vector<std::string> FileNamesInFolder(std::string_view utf8_folder) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(NativePath(utf8_folder).c_str());
    if (folder == nullptr) return names;
    struct Closer {
        DIR* folder;
        ~Closer() { ::closedir(folder); }
    } closer{folder};
    const std::string prefix = NativePath(utf8_folder) + "/";
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (::stat((prefix + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    return names;
}

bool FileExists(std::string_view utf8_path) {
    std::string path = NativePath(utf8_path);
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The single bytes that Windows maps in code page 932 and glibc's CP932
// table leaves out; empty for any other byte.
static std::string_view Cp932SingleByte(uint8_t byte) {
    switch (byte) {
        case 0x80:
            return "\xC2\x80";  // U+0080
        case 0xA0:
            return "\xEF\xA3\xB0";  // U+F8F0
        case 0xFD:
            return "\xEF\xA3\xB1";  // U+F8F1
        case 0xFE:
            return "\xEF\xA3\xB2";  // U+F8F2
        case 0xFF:
            return "\xEF\xA3\xB3";  // U+F8F3
        default:
            return {};
    }
}

// Code page 932 as Windows reads it.  glibc's CP932 table agrees with
// Windows on every character it maps; the single bytes that Windows maps
// into private use, and the U+30FB that it puts for a sequence it cannot
// read, are added here, so the result is always UTF-8 and both builds name
// a brush alike.
static std::string_view Cp932Fallback(const uint8_t* at, size_t left, size_t& skip) {
    skip = 1;
    if (const std::string_view single = Cp932SingleByte(at[0]); !single.empty()) return single;
    // A lead byte takes the next byte with it, whatever that byte is, unless NUL.
    const bool lead = (at[0] >= 0x81 && at[0] <= 0x9F) || (at[0] >= 0xE0 && at[0] <= 0xFC);
    if (lead && left >= 2 && at[1] != 0) skip = 2;
    return "\xE3\x83\xBB";  // U+30FB
}

// Converts `text` to UTF-8 through iconv's table `table`, appending to
// `out`.  At each byte or pair the table does not map, unmapped(at, left,
// skip) gives what stands for it and sets how many bytes that takes; an
// empty answer gives up.  False when iconv has no such table, or on giving
// up.
template <typename Unmapped>
static bool IconvToUtf8(const char* table, std::string_view text, std::string& out, Unmapped unmapped) {
    iconv_t converter = ::iconv_open("UTF-8", table);
    if (converter == iconv_t(-1)) return false;
    // Closed on every way out: the allocations below may throw.
    struct Closer {
        iconv_t converter;
        ~Closer() { ::iconv_close(converter); }
    } closer{converter};
    std::vector<char> input(text.begin(), text.end());
    char* in_pointer = input.data();
    size_t in_left = input.size();
    out.reserve(out.size() + text.size() * 3);  // at most 3 UTF-8 bytes per input byte
    char chunk[256];
    while (in_left > 0) {
        char* out_pointer = chunk;
        size_t out_left = sizeof(chunk);
        const size_t result = ::iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
        out.append(chunk, size_t(out_pointer - chunk));
        if (result != size_t(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: a byte or pair that the table does not map.
        size_t skip = 1;
        const std::string_view stand_in = unmapped(reinterpret_cast<const uint8_t*>(in_pointer), in_left, skip);
        if (stand_in.empty()) return false;
        out += stand_in;
        in_pointer += skip;
        in_left -= skip;
    }
    return true;
}

std::string AnsiToUtf8(std::string_view ansi) {
    if (IsAscii(ansi)) return std::string(ansi);
    std::string out;
    if (!IconvToUtf8("CP932", ansi, out, Cp932Fallback)) return std::string(ansi);
    return out;
}

// Code page 932 stands in for the system page.
uint32_t SystemCodePageNumber() { return 932; }

static const char* IconvTableOf(uint32_t code_page) {
    switch (code_page) {
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        default:
            return nullptr;
    }
}

bool CodePageToUtf8(std::string_view text, uint32_t code_page, std::string& utf8) {
    const uint32_t page = code_page == kSystemCodePage ? SystemCodePageNumber() : code_page;
    const char* table = IconvTableOf(page);
    if (table == nullptr) return false;
    utf8.clear();
    // Only 932's extra single bytes are readable beyond the table.
    return IconvToUtf8(table, text, utf8, [page](const uint8_t* at, size_t, size_t& skip) {
        skip = 1;
        return page == 932 ? Cp932SingleByte(at[0]) : std::string_view();
    });
}

}  // namespace velmo
