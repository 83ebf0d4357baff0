// brushimport: imports brush files through the plug-in libraries, exactly
// as a host does, and shows what came over: as text, as JSON, or as a
// report with pictures.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display_text.h"
#include "host_files.h"
#include "import_run.h"
#include "json_output.h"
#include "plugin_loader.h"
#include "progress.h"
#include "record_text.h"
#include "report.h"
#include "velmo_version.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// ParseArguments prints this to stdout for --help, and to stderr when no file is named. It also
// documents the exit codes and the output file names, so a change to either has to be made here
// too.
const char kUsage[] =
    "usage: brushimport [--json] [--out DIR] [--plugin PATH]... [--] FILE...\n"
    "\n"
    "Imports each FILE through the brush-import plug-in whose extension list\n"
    "holds the file's extension, the way the painting program's host does:\n"
    "it loads the library, calls its info, init and table exports, imports,\n"
    "reads every brush through the table's slots, and releases the result.\n"
    "\n"
    "By default it prints, per file, its path, the plug-in that read it, the\n"
    "status code with the plug-in's message when the import failed, and the\n"
    "lines the plug-in sent to the host log (\"log: ...\"); then per brush its\n"
    "name, kind, each field that differs from the record's default, its\n"
    "curves, the sizes of its tip and texture, and its notes.  Control\n"
    "characters and bytes that are not UTF-8 in names, notes, messages and\n"
    "paths are shown as \\xNN (or \\uNNNN), so a file cannot forge lines or\n"
    "drive the terminal.\n"
    "\n"
    "  --json          print everything as one JSON document instead: per file\n"
    "                  its path, plugin, status, message and log lines; per\n"
    "                  brush every record field by its name, the notes as a\n"
    "                  list, and the tip and texture sizes (null when absent).\n"
    "                  A curve lists its counted [x, y] points; slots past the\n"
    "                  count that are not zero follow as <curve>_beyond_count.\n"
    "                  Floats that are not finite appear as \"nan\", \"inf\",\n"
    "                  \"-inf\"; bytes that are not UTF-8 become U+FFFD.\n"
    "  --out DIR       also write a report to DIR (made when missing): each\n"
    "                  brush's tip as DIR/file<N>-brush<I>-tip.png, RGBA exactly\n"
    "                  as the copy slot delivered it (alpha is the paint), its\n"
    "                  texture as DIR/file<N>-brush<I>-texture.png in grey, and\n"
    "                  DIR/index.html with one card per brush: the tip drawn as\n"
    "                  ink at its pixel size on a checker board (tips over 256\n"
    "                  pixels are scaled down, and say so), the texture, the\n"
    "                  kind, the changed fields, the pressure curves as plots,\n"
    "                  and the notes, grouped by file with each file's status,\n"
    "                  message and log lines.  Each card also shows a sketch\n"
    "                  of a short stroke painted from the record (pressure\n"
    "                  rising and falling, a fixed random seed; fields left\n"
    "                  to Velmo drawn with stand-ins its caption names), as\n"
    "                  DIR/file<N>-brush<I>-sketch.png, and a Krita preset's\n"
    "                  card the preset's own picture, as Krita shows it, as\n"
    "                  DIR/file<N>-brush<I>-source.png (for a bundle only\n"
    "                  where brushimport was built with a ZIP reader; the\n"
    "                  Windows build has none and says so on the card).  A\n"
    "                  summary at the top lists each file with its status,\n"
    "                  brushes and how many carry notes, and can show only\n"
    "                  brushes with notes or only failed files.  The page\n"
    "                  needs no network and works without JavaScript.\n"
    "                  N counts the files from 1, I the brushes of a file from 0.\n"
    "  --plugin PATH   load this plug-in library instead of the two that sit\n"
    "                  beside brushimport (may be given more than once); a file\n"
    "                  whose extension no plug-in lists goes to the first one\n"
    "  --help          show this text\n"
    "  --version       print brushimport's version, which is the plug-ins' too\n"
    "  --              every argument after it is a FILE\n"
    "\n"
    "While several files or a bundle are imported, a progress line is shown\n"
    "on stderr when stderr is a terminal, and never otherwise; there, too,\n"
    "--out ends by saying where the report is.\n"
    "\n"
    "Exit status: 0 when every file imported; otherwise the plug-in's status\n"
    "code (2, 3, 5) of the last file that failed, with its message on stderr;\n"
    "2 as well for a usage error or a plug-in that would not load; 1 when the\n"
    "report could not be written.\n";

// Returns the text after the last dot in lower case, or nothing when that dot belongs to a folder:
// "a.b/c" gives "", "a/Wet.BMP" gives "bmp". A trailing dot gives "" as well.
std::string LowerExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot)) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        // Only ASCII letters are changed, whatever the locale, so the bytes of a longer UTF-8
        // character pass through intact.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return extension;
}

// Looks for the extension as a whole item of a list separated by semicolons: "bmp" is found in
// "png;bmp" but not in "bmpx". The list itself is not lowered, so an item in capitals never
// matches. A null list counts as empty.
bool ListsExtension(const char* list, const std::string& extension) {
    std::string text = list ? list : "";
    size_t start = 0;
    // The last item has no semicolon after it, so its end is the text's size and the next start
    // lies one past that, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        // An empty extension must be refused here, because it would equal the empty item in a list
        // such as "png;".
        if (!extension.empty() && text.compare(start, end - start, extension) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The length is passed on explicitly, so a zero byte in the text does not cut the output short.
void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Any status other than VELMO_OK reads as "none", so the reason a plane could not be copied does
// not appear in the text.
std::string PlaneText(const PlaneOutcome& plane) {
    if (plane.status != VELMO_OK) return "none";
    return std::to_string(plane.width) + " x " + std::to_string(plane.height);
}

// Builds the text block for one file. Strings that came from the file or the plug-in go through
// PrintableText one piece at a time, so the line breaks in the result are those added here.
std::string FileText(const FileOutcome& file) {
    std::string text = "== " + PrintableText(file.path) + "\n";
    text += "plugin: " + PrintableText(file.plugin_id) + "\n";
    text += "status: " + std::to_string(file.status) + "\n";
    if (file.status != VELMO_OK) text += "message: " + PrintableText(file.message) + "\n";
    for (const std::string& line : file.log) text += "log: " + PrintableText(line) + "\n";
    // The return comes after the log lines, so a failed import still shows what the plug-in
    // logged.
    if (file.status != VELMO_OK) return text;
    text += "brushes: " + std::to_string(file.brushes.size()) + "\n";
    for (size_t i = 0; i < file.brushes.size(); ++i) {
        const BrushOutcome& brush = file.brushes[i];
        const VelmoBrushParams& params = brush.params;
        text += "-- brush " + std::to_string(i) + ": " + PrintableText(params.name) + "\n";
        text += "  kind: " + KindName(params.kind) + "\n";
        text += ChangedFieldsText(params);
        // The plane's status and the record's flag are shown separately, so a disagreement is
        // visible: a tip that was delivered while the flag is clear reads "4 x 4 (has_tip 0)".
        text += "  tip: " + PlaneText(brush.tip) + (params.has_tip ? "" : " (has_tip 0)") + "\n";
        text += "  texture: " + PlaneText(brush.texture) + (params.has_texture ? "" : " (has_texture 0)") + "\n";
        std::string notes = params.notes;
        if (notes.empty()) continue;
        text += "  notes:\n";
        size_t start = 0;
        // The notes are split before they are escaped, since PrintableText would turn each line
        // feed into \x0A and run the notes together. Notes that end in a line feed give one last
        // line holding just the indent.
        while (start <= notes.size()) {
            size_t end = notes.find('\n', start);
            if (end == std::string::npos) end = notes.size();
            text += "    " + PrintableText(notes.substr(start, end - start)) + "\n";
            start = end + 1;
        }
    }
    return text;
}

// Filled by ParseArguments. An empty plugin_paths makes Run use the two default libraries, and an
// empty out_folder means that no report is written.
struct Options {
    std::vector<std::string> plugin_paths;
    std::vector<std::string> files;
    std::string out_folder;
    bool json = false;
};

// Nothing to go on, otherwise the exit status (help shown, or a usage error).
std::optional<int> ParseArguments(const std::vector<std::string>& arguments, Options& options) {
    bool files_only = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument count as files, as does anything after "--", so a file
        // name may begin with a dash.
        if (files_only || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(argument);
        } else if (argument == "--") {
            files_only = true;
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            // Parsing stops here, so later arguments are not checked, while an unknown option
            // before --help has already ended with 2.
            return 0;
        } else if (argument == "--version") {
            std::printf("brushimport %s\n", VELMO_VERSION_TEXT);
            return 0;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--plugin" || argument == "--out") {
            if (i + 1 >= arguments.size()) {
                std::fprintf(stderr, "brushimport: %s needs a path\n", argument.c_str());
                return 2;
            }
            // The next argument is taken as the path whatever it looks like: "--out --json" names
            // a folder called "--json". Repeated --plugin paths add up in order, but a repeated
            // --out replaces the one before.
            const std::string& value = arguments[++i];
            if (argument == "--plugin") {
                options.plugin_paths.push_back(value);
            } else {
                options.out_folder = value;
            }
        } else {
            std::fprintf(stderr, "brushimport: unknown option %s (see --help)\n", PrintableText(argument).c_str());
            return 2;
        }
    }
    if (options.files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return std::nullopt;
}

// Does the whole run in a fixed order: parse, make the output folder, load every plug-in, import
// the files one by one, write the JSON or the report, and unload. The import loop relies on at
// least one plug-in being loaded, which the default paths and the early return on a failed load
// guarantee.
int Run(const std::vector<std::string>& arguments) {
    Options options;
    if (const std::optional<int> stop = ParseArguments(arguments, options)) return *stop;
    if (options.plugin_paths.empty()) {
#if defined(_WIN32)
        const char* suffix = ".dll";
#else
        const char* suffix = ".so";
#endif
        // The order matters, because the first library also receives files that neither one lists.
        // The names are appended without a slash, so ProgramFolder has to end in one.
        options.plugin_paths = {ProgramFolder() + "paintop_import" + suffix,
                                ProgramFolder() + "toolparam_import" + suffix};
    }
    // Doing this before anything is loaded means a bad folder ends the run with no imports done
    // and nothing to unload.
    if (!options.out_folder.empty() && !MakeFolders(options.out_folder)) {
        std::fprintf(stderr, "brushimport: cannot make the folder %s\n", PrintableText(options.out_folder).c_str());
        return 1;
    }
    std::vector<LoadedPlugin> plugins;
    for (const std::string& path : options.plugin_paths) {
        LoadedPlugin plugin;
        std::string error;
        if (!LoadPlugin(path, &kCollectingHost, plugin, error)) {
            std::fprintf(stderr, "brushimport: %s\n", PrintableText(error).c_str());
            // One library that fails to load ends the run, so those loaded before it are released
            // here. The failed one has not been added to the list.
            for (LoadedPlugin& loaded : plugins) UnloadPlugin(loaded);
            return 2;
        }
        plugins.push_back(plugin);
    }

    // A single bundle counts as a long run too, since it can hold many brushes.
    bool long_run = options.files.size() > 1;
    for (const std::string& file : options.files) long_run = long_run || LowerExtension(file) == "bundle";
    ProgressLine progress(long_run && StderrIsTerminal());

    int exit_status = 0;
    std::vector<FileOutcome> outcomes;
    for (size_t f = 0; f < options.files.size(); ++f) {
        const std::string& file = options.files[f];
        // Points into plugins, which no longer grows at this stage, so the pointer stays valid.
        // The first plug-in that lists the extension wins, which makes the order of --plugin
        // decide when two list the same one.
        const LoadedPlugin* chosen = nullptr;
        for (const LoadedPlugin& plugin : plugins) {
            if (ListsExtension(plugin.table->extensions(), LowerExtension(file))) {
                chosen = &plugin;
                break;
            }
        }
        // A file no plug-in lists still goes to the first one, which then
        // says in its own words that it does not read it.
        if (chosen == nullptr) chosen = &plugins.front();
        // Appended, not `"literal" + string`: GCC 12 at -O3 takes that for an
        // overlapping copy (-Wrestrict).
        std::string counter(1, '[');
        // For the second of five files this gives "[2/5] ".
        counter.append(std::to_string(f + 1)).append("/").append(std::to_string(options.files.size())).append("] ");
        const std::string shown = PrintableText(file), short_name = PrintableText(FileNameOf(file));
        progress.Show(counter + "importing " + short_name, true);
        // The file number counts from 1 and is the N in the report's picture names. The brush
        // index passed to the callback counts from 0, so 1 is added for display.
        FileOutcome outcome =
            ImportFile(*chosen, file, int(f + 1), options.out_folder, [&](int32_t index, int32_t count) {
                progress.Show(counter + short_name + ": brush " + std::to_string(index + 1) + " of " +
                              std::to_string(count));
            });
        if (outcome.status != VELMO_OK) {
            // A later success does not reset this, so statuses of 3, 0, 5, 0 end the run with 5.
            exit_status = outcome.status;
            // The progress line has to go first, or the message would be appended to it on the
            // terminal.
            progress.Clear();
            std::fprintf(stderr, "%s: %s\n", shown.c_str(), PrintableText(outcome.message).c_str());
        }
        // Text is written and flushed file by file, so results show while later files are still
        // being imported. JSON has to wait for the last file, because it is one document.
        if (!options.json) {
            progress.Clear();
            Write(FileText(outcome));
            std::fflush(stdout);
        }
        // The outcome is moved, so this must stay after its last use in the loop.
        outcomes.push_back(std::move(outcome));
    }
    progress.Clear();
    // Failed files are in outcomes as well, so the document is printed even when every import
    // failed.
    if (options.json) Write(JsonReport(outcomes));
    std::fflush(stdout);
    if (!options.out_folder.empty()) {
        const std::string index = JoinPath(options.out_folder, "index.html");
        if (!WriteWholeFile(index, HtmlReport(outcomes))) {
            std::fprintf(stderr, "brushimport: cannot write %s\n", PrintableText(index).c_str());
            // This replaces a plug-in's status from the loop: a run with a failed file and an
            // unwritable index ends with 1.
            exit_status = 1;
        } else if (StderrIsTerminal()) {
            std::fprintf(stderr, "brushimport: report written to %s\n", PrintableText(index).c_str());
        }
    }
    for (LoadedPlugin& plugin : plugins) UnloadPlugin(plugin);
    return exit_status;
}

}  // namespace

#if defined(_WIN32)
// Arguments arrive as UTF-16 so that any path survives; they go on as UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // The length of -1 makes the count include the closing zero, so "a.bmp" needs 6 bytes.
        // This first call only measures, and the second one converts.
        int bytes = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        // When the conversion fails, the string holds a single zero byte and becomes an empty
        // argument below, so the arguments after it keep their places.
        std::string utf8(bytes > 0 ? size_t(bytes) : 1, '\0');
        if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), bytes, nullptr, nullptr);
        // Drops the closing zero that was converted along with the text: 6 bytes become 5.
        utf8.resize(std::strlen(utf8.c_str()));
        arguments.push_back(utf8);
    }
    return Run(arguments);
}
#else
// The first entry is the program's own name and is skipped. The other arguments are passed on byte
// for byte.
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
