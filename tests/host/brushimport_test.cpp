// brushimport as a person or a script meets it: the program is run on
// small files made here, and its text, JSON and report are read back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "fixtures.h"
#include "kpp_fixtures.h"
#include "zip_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using nlohmann::json;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Outcome {
    int exit_status = -1;
    std::string out;
    std::string err;
};

// Runs brushimport with `arguments`, stdout and stderr caught in files of
// `dir`.  With `terminal`, stderr is a pseudo-terminal that `script` keeps.
Outcome RunBrushimport(const fixtures::TempDir& dir, const std::vector<std::string>& arguments, bool terminal = false) {
    std::string command = ShellQuoted(VELMO_BRUSHIMPORT);
    for (const std::string& argument : arguments) command.append(1, ' ').append(ShellQuoted(argument));
    const std::string out = (dir.path() / "stdout.txt").string(), err = (dir.path() / "stderr.txt").string();
    command += " > " + ShellQuoted(out);
    if (terminal) {
        command = "script -q -e -c " + ShellQuoted(command) + " " + ShellQuoted(err) + " > /dev/null";
    } else {
        command += " 2> " + ShellQuoted(err);
    }
    Outcome run;
    const int status = std::system(command.c_str());
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

// What the text output says about one file.
struct TextFile {
    std::string path;
    int status = -1;
    std::string message;
    std::vector<std::string> log;
    std::vector<std::string> names;
};

std::vector<TextFile> ParseText(const std::string& text) {
    std::vector<TextFile> files;
    std::istringstream lines(text);
    std::string line;
    const std::regex brush_line("-- brush [0-9]+: (.*)");
    std::smatch match;
    while (std::getline(lines, line)) {
        if (line.rfind("== ", 0) == 0) {
            files.push_back({line.substr(3)});
        } else if (files.empty()) {
            continue;
        } else if (line.rfind("status: ", 0) == 0) {
            files.back().status = std::stoi(line.substr(8));
        } else if (line.rfind("message: ", 0) == 0) {
            files.back().message = line.substr(9);
        } else if (line.rfind("log: ", 0) == 0) {
            files.back().log.push_back(line.substr(5));
        } else if (std::regex_match(line, match, brush_line)) {
            files.back().names.push_back(match[1]);
        }
    }
    return files;
}

// Width, height and colour type from a PNG's IHDR chunk, which follows the
// 8-byte signature and the chunk's length and type.
struct PngHeader {
    uint32_t width = 0, height = 0;
    int colour_type = -1;
};

PngHeader ReadPngHeader(const std::filesystem::path& path) {
    const std::string bytes = ReadText(path);
    PngHeader header;
    if (bytes.size() < 26 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return header;
    }
    auto big_endian = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = value << 8 | uint8_t(bytes[at + i]);
        return value;
    };
    header.width = big_endian(16);
    header.height = big_endian(20);
    header.colour_type = uint8_t(bytes[25]);
    return header;
}

// A preset for the bundle fixture, from its parameters.
Bytes Preset(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    return fixtures::KppFile(fixtures::PresetXml(name, "paintbrush", params));
}

// Files of every outcome: single tips, a hose, a bundle with a tip, a
// pattern, a pressure curve and one damaged preset (which the host log
// reports), a file that does not parse and one that does not exist.
class BrushimportRun : public ::testing::Test {
protected:
    void SetUp() override {
        const Bytes tip = fixtures::GimpBrush(3, 2, 1, {0, 50, 100, 150, 200, 255}, "Ink");
        files_.push_back(dir_.Write("in/ink.gbr", tip));
        files_.push_back(dir_.Write("in/spray.gih", fixtures::GimpHose("Spray", "3 ncells:3", {tip, tip, tip})));
        const std::string curve = "<params id=\"pressure\"><curve>0,0;0.25,0.6;1,1;</curve></params>";
        const Bytes painted =
            Preset("Painted", {{"brush_definition", "<Brush type=\"gbr_brush\" filename=\"tip.gbr\" spacing=\"0.1\"/>"},
                               {"SizeSensor", curve},
                               {"PressureSize", "true"},
                               {"Texture/Pattern/Enabled", "true"},
                               {"Texture/Pattern/PatternFileName", "paper.png"}});
        files_.push_back(
            dir_.Write("in/pack.bundle",
                       fixtures::ZipArchive({
                           {.name = "brushes/tip.gbr", .data = fixtures::GimpBrush(5, 4, 1, Bytes(20, 180), "Tip")},
                           {.name = "patterns/paper.png", .data = fixtures::EncodePng(2, 2, 1, {10, 90, 170, 250})},
                           {.name = "paintoppresets/painted.kpp", .data = painted, .deflate = true},
                           {.name = "paintoppresets/broken.kpp", .data = BytesOf("not a preset")},
                           {.name = "paintoppresets/plain.kpp", .data = Preset("Plain", {})},
                       })));
        files_.push_back(dir_.Write("in/garbage.gbr", BytesOf("not a brush at all")));
        files_.push_back((dir_.path() / "in/missing.ini").string());
    }

    fixtures::TempDir dir_;
    std::vector<std::string> files_;
};

TEST_F(BrushimportRun, JsonAndTextTellTheSameStory) {
    const Outcome text = RunBrushimport(dir_, files_);
    std::vector<std::string> json_arguments = files_;
    json_arguments.insert(json_arguments.begin(), "--json");
    const Outcome json_run = RunBrushimport(dir_, json_arguments);
    // The last file failed with status 3, so both runs exit with it.
    EXPECT_EQ(text.exit_status, 3) << text.err;
    EXPECT_EQ(json_run.exit_status, 3) << json_run.err;

    const json document = json::parse(json_run.out);  // throws, failing the test, when it does not parse
    const std::vector<TextFile> text_files = ParseText(text.out);
    ASSERT_EQ(document["files"].size(), files_.size());
    ASSERT_EQ(text_files.size(), files_.size());
    size_t brushes = 0;
    for (size_t f = 0; f < files_.size(); ++f) {
        const json& file = document["files"][f];
        const TextFile& shown = text_files[f];
        EXPECT_EQ(file["path"], files_[f]);
        EXPECT_EQ(shown.path, files_[f]);
        EXPECT_EQ(file["status"], shown.status) << files_[f];
        EXPECT_EQ(file["message"], shown.message) << files_[f];
        EXPECT_EQ(file["log"], shown.log) << files_[f];
        std::vector<std::string> names;
        for (const json& brush : file["brushes"]) names.push_back(brush["name"]);
        EXPECT_EQ(names, shown.names) << files_[f];
        brushes += names.size();
    }
    EXPECT_EQ(document["brush_count"], brushes);
    EXPECT_EQ(document["failed_files"], 2);

    // What each file came to.
    const std::vector<int> statuses = {0, 0, 0, 5, 3};
    for (size_t f = 0; f < files_.size(); ++f) EXPECT_EQ(text_files[f].status, statuses[f]) << files_[f];
    EXPECT_EQ(text_files[2].names, (std::vector<std::string>{"Painted", "Plain"}));
    EXPECT_EQ(text_files[2].log, std::vector<std::string>{"skipped unreadable preset paintoppresets/broken.kpp"});
    EXPECT_EQ(text_files[3].message, "not a GIMP brush: the header needs 20 bytes, the file has 18 bytes left");
    EXPECT_EQ(text_files[4].message, "could not read " + files_[4]);
    EXPECT_EQ(document["files"][4]["plugin"], "rhu.toolparam_import");
    // The failures also reach stderr, and nothing else does.
    EXPECT_EQ(text.err, files_[3] + ": not a GIMP brush: the header needs 20 bytes, the file has 18 bytes left\n" +
                            files_[4] + ": could not read " + files_[4] + "\n");

    // Every record field by its name, planes by their sizes, notes as a list.
    const json& ink = document["files"][0]["brushes"][0];
    EXPECT_EQ(ink["struct_size"], 992);
    EXPECT_EQ(ink["kind_name"], "Brush");
    EXPECT_EQ(ink["size"], 3.0);
    EXPECT_EQ(ink["opacity"], -1.0);
    EXPECT_EQ(ink["reserved"], -1);
    EXPECT_EQ(ink["tip"], json({{"width", 3}, {"height", 2}}));
    EXPECT_TRUE(ink["texture"].is_null());
    EXPECT_EQ(ink["notes"].size(), 1u);
    EXPECT_EQ(document["files"][1]["brushes"][0]["notes"].size(), 2u);  // the hose note and the bare-tip note
    const json& painted = document["files"][2]["brushes"][0];
    EXPECT_EQ(painted["size_curve_count"], 3);
    EXPECT_EQ(painted["size_curve"], json::parse("[[0.0, 0.0], [0.25, 0.6], [1.0, 1.0]]"));
    EXPECT_EQ(painted["tip"], json({{"width", 5}, {"height", 4}}));
    EXPECT_EQ(painted["texture"], json({{"width", 2}, {"height", 2}}));
    EXPECT_EQ(painted["has_texture"], 1);
}

TEST_F(BrushimportRun, ReportHasACardPerBrushAndEveryPictureExists) {
    const std::filesystem::path out = dir_.path() / "report folder";
    std::vector<std::string> arguments = files_;
    arguments.insert(arguments.begin(), {"--json", "--out", out.string()});
    const Outcome run = RunBrushimport(dir_, arguments);
    EXPECT_EQ(run.exit_status, 3) << run.err;
    const json document = json::parse(run.out);
    const std::string html = ReadText(out / "index.html");
    ASSERT_FALSE(html.empty());

    // Every brush has its card and its sketch; the bundle's presets, and
    // only they, show their own picture from Krita.
    size_t brushes = 0;
    for (size_t f = 0; f < document["files"].size(); ++f) {
        for (size_t i = 0; i < document["files"][f]["brushes"].size(); ++i, ++brushes) {
            const std::string id = "file" + std::to_string(f + 1) + "-brush" + std::to_string(i);
            const std::regex card("<article class=\"brush[a-z ]*\" id=\"" + id + "\">");
            EXPECT_TRUE(std::regex_search(html, card)) << id;
            EXPECT_NE(html.find("<img src=\"" + id + "-sketch.png\""), std::string::npos) << id;
        }
    }
    auto occurrences = [&](const std::string& pattern) {
        const std::regex expression(pattern);
        return size_t(
            std::distance(std::sregex_iterator(html.begin(), html.end(), expression), std::sregex_iterator()));
    };
    EXPECT_EQ(occurrences("<article class=\"brush"), brushes);
    EXPECT_EQ(occurrences("<figure class=\"sketch\">"), brushes);
    EXPECT_EQ(occurrences("a sketch of the record, not Velmo's renderer"), brushes);
    EXPECT_EQ(occurrences("<article class=\"brush[a-z ]* krita\""), 2u);
    EXPECT_EQ(occurrences("<figcaption>in Krita, 2 &times; 2 px</figcaption>"), 2u);

    const std::regex image("<img src=\"([^\"]*)\"");
    std::set<std::string> pictures;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), image); it != std::sregex_iterator(); ++it) {
        const std::string source = (*it)[1];
        EXPECT_TRUE(std::filesystem::is_regular_file(out / source)) << source;
        pictures.insert(source);
    }
    // Four tips (ink, hose, and the painted preset's) and one texture; the
    // plain preset has no tip image and is drawn as a round dab.  Every
    // brush has its sketch, and each preset its own picture.
    EXPECT_EQ(pictures,
              (std::set<std::string>{"file1-brush0-tip.png", "file2-brush0-tip.png", "file3-brush0-tip.png",
                                     "file3-brush0-texture.png", "file1-brush0-sketch.png", "file2-brush0-sketch.png",
                                     "file3-brush0-sketch.png", "file3-brush1-sketch.png", "file3-brush0-source.png",
                                     "file3-brush1-source.png"}));

    // The summary: a row per file with its result, brushes and how many
    // carry notes, linking to the file's section; the filters need no script.
    for (size_t f = 1; f <= files_.size(); ++f) {
        EXPECT_NE(html.find("<a href=\"#file" + std::to_string(f) + "\">"), std::string::npos) << f;
        EXPECT_NE(html.find("<section class=\"file"), std::string::npos);
        EXPECT_TRUE(
            std::regex_search(html, std::regex("<section class=\"file[a-z ]*\" id=\"file" + std::to_string(f) + "\">")))
            << f;
    }
    EXPECT_TRUE(std::regex_search(html, std::regex("<tr class=\"file noted\" data-status=\"0\"><td>1</td>.*"
                                                   "<td>imported</td><td>1</td><td>1</td></tr>")));
    EXPECT_TRUE(std::regex_search(html, std::regex("<tr class=\"file failed\" data-status=\"5\"><td>4</td>")));
    EXPECT_NE(html.find("body:has(#show-noted:checked) article.brush:not(.noted)"), std::string::npos);
    // Tips come as RGBA (colour type 6), as the copy slot delivers them;
    // textures as grey (colour type 0).
    struct Picture {
        const char* file;
        uint32_t width, height;
        int colour_type;
    } expected[] = {
        {"file1-brush0-tip.png", 3, 2, 6},
        {"file3-brush0-tip.png", 5, 4, 6},
        {"file3-brush0-texture.png", 2, 2, 0},
    };
    for (const Picture& picture : expected) {
        const PngHeader header = ReadPngHeader(out / picture.file);
        EXPECT_EQ(header.width, picture.width) << picture.file;
        EXPECT_EQ(header.height, picture.height) << picture.file;
        EXPECT_EQ(header.colour_type, picture.colour_type) << picture.file;
    }

    // The file statuses, messages and log lines are in the report too, and
    // nothing in it is fetched from elsewhere.
    EXPECT_NE(html.find("skipped unreadable preset paintoppresets/broken.kpp"), std::string::npos);
    EXPECT_NE(html.find("not a GIMP brush: the header needs 20 bytes, the file has 18 bytes left"), std::string::npos);
    EXPECT_NE(html.find("<polyline"), std::string::npos);  // the size curve's plot
    for (const char* remote : {"http:", "https:", "src=\"//", "url(//", "@import"}) {
        EXPECT_EQ(html.find(remote), std::string::npos) << remote;
    }
}

TEST(Brushimport, HostileNamesAndPathsAreEscaped) {
    fixtures::TempDir dir;
    // A terminal escape, a carriage return and line feed that would forge a
    // brush line, a byte that is not UTF-8, markup, and a right-to-left override.
    const std::string name = "Evil\x1b[2J\r\n-- brush 7: forged\xff <img src=x onerror=alert(1)>\xe2\x80\xae!";
    const std::string path = dir.Write("x<i>&\"q'.gbr", fixtures::GimpBrush(1, 1, 1, {9}, name));
    const std::string out = (dir.path() / "report").string();

    const Outcome text = RunBrushimport(dir, {path});
    ASSERT_EQ(text.exit_status, 0) << text.err;
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.out.find('\r'), std::string::npos);
    EXPECT_EQ(text.out.find("\xe2\x80\xae"), std::string::npos);
    EXPECT_EQ(
        ParseText(text.out).at(0).names,
        std::vector<std::string>{"Evil\\x1B[2J\\x0D\\x0A-- brush 7: forged\\xFF <img src=x onerror=alert(1)>\\u202E!"});

    const Outcome json_run = RunBrushimport(dir, {"--json", "--out", out, path});
    ASSERT_EQ(json_run.exit_status, 0) << json_run.err;
    const json document = json::parse(json_run.out);
    // The bad byte becomes U+FFFD; everything else arrives as it was.
    EXPECT_EQ(document["files"][0]["brushes"][0]["name"],
              "Evil\x1b[2J\r\n-- brush 7: forged\xef\xbf\xbd <img src=x onerror=alert(1)>\xe2\x80\xae!");
    EXPECT_EQ(document["files"][0]["path"], path);

    const std::string html = ReadText(std::filesystem::path(out) / "index.html");
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_EQ(html.find("<i>&"), std::string::npos);
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(html.find("x&lt;i&gt;&amp;&quot;q&#39;.gbr"), std::string::npos);
}

TEST(Brushimport, ProgressLineOnlyWhenStderrIsATerminal) {
    fixtures::TempDir dir;
    const std::string a = dir.Write("a.gbr", fixtures::GimpBrush(1, 1, 1, {1}, "A"));
    const std::string b = dir.Write("b.gbr", fixtures::GimpBrush(1, 1, 1, {2}, "B"));

    const Outcome piped = RunBrushimport(dir, {"--json", a, b});
    EXPECT_EQ(piped.exit_status, 0);
    EXPECT_EQ(piped.err, "");

    const Outcome watched = RunBrushimport(dir, {"--json", a, b}, true);
    EXPECT_EQ(watched.exit_status, 0);
    EXPECT_NE(watched.err.find("[1/2] importing"), std::string::npos) << watched.err;
    EXPECT_NE(watched.err.find("[2/2] importing"), std::string::npos) << watched.err;
    // stdout stays the document alone.
    EXPECT_EQ(json::parse(watched.out)["brush_count"], 2);

    // One plain file is no long run: no progress even on a terminal.
    const Outcome single = RunBrushimport(dir, {a}, true);
    EXPECT_EQ(single.err.find("importing"), std::string::npos) << single.err;
}

TEST(Brushimport, ParametricBrushesAreReportedAsRoundDabs) {
    // A five-spiked diamond of radius 20 and a soft circle of radius 6: no
    // tip images, so their cards draw round dabs at their sizes.
    fixtures::TempDir dir;
    const std::vector<std::string> files = {
        dir.Write("star.vbr",
                  fixtures::GimpParametric({"GIMP-VBR", "1.5", "Star", "diamond", "50", "20", "5", "1", "2.5", "0"})),
        dir.Write("soft.vbr", fixtures::GimpParametric({"GIMP-VBR", "1.0", "Soft", "10", "6", "0.25", "1", "0"})),
    };
    const std::filesystem::path out = dir.path() / "report";
    std::vector<std::string> arguments = files;
    arguments.insert(arguments.begin(), {"--out", out.string()});
    const Outcome run = RunBrushimport(dir, arguments);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<TextFile> shown = ParseText(run.out);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].names, std::vector<std::string>{"Star"});
    EXPECT_EQ(shown[1].names, std::vector<std::string>{"Soft"});
    EXPECT_NE(run.out.find("5-spiked parametric tip drawn round"), std::string::npos) << run.out;

    const std::string html = ReadText(out / "index.html");
    const std::regex dab("<figure class=\"tip dab\">.*?<figcaption>no tip image: round dab, size ([0-9.]+)");
    std::vector<std::string> sizes;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), dab); it != std::sregex_iterator(); ++it) {
        sizes.push_back((*it)[1]);
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"40", "12"}));
    EXPECT_EQ(html.find("-tip.png"), std::string::npos);  // no tip image to show
    EXPECT_NE(html.find("diamond parametric tip drawn round"), std::string::npos);
}

TEST(Brushimport, ArgumentsAndOutputFolderErrors) {
    fixtures::TempDir dir;
    const std::string tip = dir.Write("a.gbr", fixtures::GimpBrush(1, 1, 1, {1}, "A"));
    const std::string blocker = dir.Write("plain file", BytesOf("x"));
    struct Case {
        std::vector<std::string> arguments;
        int exit_status;
        const char* on_stderr;  // a piece of what stderr says
    } cases[] = {
        {{}, 2, "usage:"},
        {{"--bogus", tip}, 2, "unknown option --bogus"},
        {{tip, "--out"}, 2, "--out needs a path"},
        {{"--plugin"}, 2, "--plugin needs a path"},
        {{"--plugin", dir.path().string() + "/none.so", tip}, 2, "cannot load"},
        {{"--out", blocker + "/sub", tip}, 1, "cannot make the folder"},
        // After "--", a name that looks like an option is a file.
        {{"--", "--json"}, 3, "--json: could not read --json"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunBrushimport(dir, c.arguments);
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(run.exit_status, c.exit_status) << what;
        EXPECT_NE(run.err.find(c.on_stderr), std::string::npos) << what << ": " << run.err;
    }
    const Outcome help = RunBrushimport(dir, {"--help"});
    EXPECT_EQ(help.exit_status, 0);
    for (const char* option : {"--json", "--out DIR", "--plugin PATH", "progress"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
