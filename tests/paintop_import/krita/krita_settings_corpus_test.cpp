// Every preset that Debian's krita-data installs, loose or in its bundles,
// imported through the slot and held, rule by rule, against the settings a
// plain reading of its own text finds: the switches and curve boxes of
// each option, the smudge rates, the sensors the record cannot carry, the
// options that only leave a note, the random size and the engines' own
// sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codecs/zip_reader.h"
#include "common/paths.h"
#include "common/plugin_frame.h"
#include "common/xml_entities.h"
#include "fixtures.h"
#include "paintop_import/krita/preset_container.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

struct Preset {
    std::string where;  // file, and member for a bundle
    std::string xml;
    ImportedBrush brush;
};

bool Flag(const std::string& xml, const std::string& key, bool fallback) {
    const std::string value = fixtures::PresetSetting(xml, key, fallback ? "true" : "false");
    return value == "true" || value == "1";
}

float Number(const std::string& xml, const std::string& key, float fallback) {
    const std::string value = fixtures::PresetSetting(xml, key);
    return value.empty() ? fallback : std::strtof(value.c_str(), nullptr);
}

std::string AttributeOf(const std::string& xml, const std::string& tag, const std::string& attribute) {
    const size_t open = xml.find("<" + tag + " ");
    if (open == std::string::npos) return "";
    const size_t end = xml.find('>', open);
    const size_t at = xml.find(" " + attribute + "=\"", open);
    if (at == std::string::npos || at > end) return "";
    const size_t value = at + attribute.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

std::string Engine(const std::string& xml) {
    const std::string engine = fixtures::PresetSetting(xml, "paintop");
    return engine.empty() ? AttributeOf(xml, "Preset", "paintopid") : engine;
}

// The sensor ids a description names, the list itself left out.
std::vector<std::string> SensorIds(const std::string& description) {
    std::vector<std::string> ids;
    for (size_t at = description.find("id=\""); at != std::string::npos; at = description.find("id=\"", at + 1)) {
        const std::string id = description.substr(at + 4, description.find('"', at + 4) - at - 4);
        if (id != "sensorslist") ids.push_back(id);
    }
    return ids;
}

bool Named(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Engines whose opacity option has no switch; of them, the pixel and
// tangent-normal brushes also have an unswitched flow option.
const std::set<std::string> kUnswitchedOpacity = {"paintbrush",  "tangentnormal",   "colorsmudge",   "hairybrush",
                                                  "sketchbrush", "spraybrush",      "hatchingbrush", "curvebrush",
                                                  "deformbrush", "experimentbrush", "duplicate"};

// Whether a family's sensors shape it: its option on (by its switch, or
// always for an unswitched opacity or flow) and its curve box not off.
bool Applies(const std::string& xml, const std::string& family) {
    const std::string engine = Engine(xml);
    const bool unswitched = (family == "Opacity" && kUnswitchedOpacity.contains(engine)) ||
                            (family == "Flow" && (engine == "paintbrush" || engine == "tangentnormal"));
    return (unswitched || Flag(xml, "Pressure" + family, false)) && Flag(xml, family + "UseCurve", true);
}

bool HasNote(const ImportedBrush& brush, const std::string& note) {
    const std::string notes(NotesOf(brush.params));
    return notes.find(note) != std::string::npos;
}

std::string SensorWord(const std::string& id) {
    static const std::map<std::string, std::string> words = {{"xtilt", "tilt"},
                                                             {"ytilt", "tilt"},
                                                             {"ascension", "tilt"},
                                                             {"declination", "tilt"},
                                                             {"rotation", "pen rotation"},
                                                             {"tangentialpressure", "tangential pressure"},
                                                             {"pressurein", "pressure in"},
                                                             {"fuzzystroke", "fuzzy stroke"},
                                                             {"drawingangle", "drawing angle"}};
    const auto found = words.find(id);
    return found == words.end() ? id : found->second;
}

// The y values of a curve text "x,y;x,y;...".
std::vector<float> CurveYs(const std::string& text) {
    std::vector<float> ys;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t comma = piece.find(',');
        if (comma != std::string::npos) ys.push_back(std::strtof(piece.c_str() + comma + 1, nullptr));
        start = end + 1;
    }
    return ys;
}

// The curve text a sensor of the description carries, or empty text.
std::string OwnCurve(const std::string& description, const std::string& id) {
    const size_t at = description.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "";
    const size_t tag_end = description.find('>', at);
    if (description[tag_end - 1] == '/') return "";
    const size_t curve = description.find("<curve>", tag_end);
    const size_t next = std::min(description.find("id=\"", tag_end), description.find("</", tag_end));
    if (curve == std::string::npos || curve > next) return "";
    return description.substr(curve + 7, description.find("</curve>", curve) - curve - 7);
}

// The (x, y) points of a curve text, ordered by x.
std::vector<std::pair<float, float>> CurvePointsOf(const std::string& text) {
    std::vector<std::pair<float, float>> points;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t comma = piece.find(',');
        if (comma != std::string::npos) {
            points.emplace_back(std::strtof(piece.c_str(), nullptr), std::strtof(piece.c_str() + comma + 1, nullptr));
        }
        start = end + 1;
    }
    std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return points;
}

// A family's pressure curve as the preset stores it: the common curve when
// shared and stored, else the pressure sensor's own, else a straight line.
std::vector<std::pair<float, float>> PressureCurve(const std::string& xml, const std::string& family) {
    std::vector<std::pair<float, float>> points = CurvePointsOf(fixtures::PresetSetting(xml, family + "commonCurve"));
    if (Flag(xml, family + "UseSameCurve", true) && !points.empty()) return points;
    points = CurvePointsOf(OwnCurve(fixtures::PresetSetting(xml, family + "Sensor"), "pressure"));
    return points.empty() ? std::vector<std::pair<float, float>>{{0, 0}, {1, 1}} : points;
}

float ValueAt(const std::vector<std::pair<float, float>>& curve, float x) {
    if (x <= curve.front().first) return curve.front().second;
    for (size_t i = 1; i < curve.size(); ++i) {
        if (x > curve[i].first) continue;
        const auto [x0, y0] = curve[i - 1];
        const auto [x1, y1] = curve[i];
        return x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
    }
    return curve.back().second;
}

std::vector<Preset> InstalledPresets() {
    WorkAllowance work;
    std::vector<Preset> presets;
    const fs::path root = VELMO_KRITA_DATA;
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(root / "paintoppresets", error)) {
        if (item.path().extension() == ".kpp") files.push_back(item.path());
    }
    for (const auto& item : fs::directory_iterator(root / "bundles", error)) {
        if (item.path().extension() == ".bundle") files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        VelmoImportHandle handle = nullptr;
        if (ImportFileSlot(file.string().c_str(), &handle) != VELMO_OK) continue;  // a bundle without presets
        const std::vector<uint8_t> bytes = fixtures::FileBytes(file);
        if (file.extension() == ".kpp") {
            PresetText text;
            EXPECT_TRUE(ExtractPresetXml(work, bytes, text)) << file;
            presets.push_back({file.filename().string(), std::string(text.text), handle->brushes.at(0)});
        } else {
            // A bundle's brushes are found by their names; a name given
            // twice is left out.
            std::map<std::string, std::vector<const ImportedBrush*>> by_name;
            for (const ImportedBrush& brush : handle->brushes)
                by_name[std::string(NameOf(brush.params))].push_back(&brush);
            std::vector<ZipEntry> entries;
            EXPECT_TRUE(ReadZipDirectory(work, bytes, entries)) << file;
            for (const ZipEntry& entry : entries) {
                if (!entry.name.starts_with("paintoppresets/") || !entry.name.ends_with(".kpp")) continue;
                UnpackedMember member;
                PresetText text;
                if (!UnpackZipMember(work, bytes, entry, member) || !ExtractPresetXml(work, member.bytes, text))
                    continue;
                const std::string xml(text.text);
                const auto found = by_name.find(DecodeXmlEntities(AttributeOf(xml, "Preset", "name")).substr(0, 127));
                if (found == by_name.end() || found->second.size() != 1) continue;
                presets.push_back({file.filename().string() + ":" + entry.name, xml, *found->second.front()});
            }
        }
        ImportTable()->release(handle);
    }
    return presets;
}

class KritaSettingsCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() { presets_ = new std::vector<Preset>(InstalledPresets()); }
    static void TearDownTestSuite() {
        delete presets_;
        presets_ = nullptr;
    }
    void SetUp() override {
        if (presets_->empty()) GTEST_SKIP() << "krita-data is not installed";
    }
    const Preset* Find(const std::string& name) const {
        for (const Preset& preset : *presets_) {
            if (NameOf(preset.brush.params) == name) return &preset;
        }
        return nullptr;
    }
    static std::vector<Preset>* presets_;
};

std::vector<Preset>* KritaSettingsCorpus::presets_ = nullptr;

TEST_F(KritaSettingsCorpus, CurvesFollowSwitchesAndCurveBoxes) {
    EXPECT_GT(presets_->size(), 250u);  // loose and bundled, each found by its own name
    int unswitched_opacity_curves = 0, multiplied = 0;
    for (const Preset& preset : *presets_) {
        const std::string& xml = preset.xml;
        if (Engine(xml) == "mypaintbrush") continue;
        const VelmoBrushParams& p = preset.brush.params;
        auto pressure_curve = [&](const std::string& family) {
            return Applies(xml, family) &&
                   Named(SensorIds(fixtures::PresetSetting(xml, family + "Sensor")), "pressure");
        };
        EXPECT_EQ(p.size_curve_count > 0, pressure_curve("Size")) << preset.where;
        EXPECT_EQ(p.opacity_curve_count > 0, pressure_curve("Opacity") || pressure_curve("Flow")) << preset.where;
        // Opacity and flow both scale the dab: each stored point is their product.
        if (pressure_curve("Opacity") && pressure_curve("Flow")) {
            ++multiplied;
            const auto opacity = PressureCurve(xml, "Opacity"), flow = PressureCurve(xml, "Flow");
            for (uint32_t i = 0; i < p.opacity_curve_count; ++i) {
                const float x = p.opacity_curve[i][0];
                EXPECT_NEAR(p.opacity_curve[i][1], ValueAt(opacity, x) * ValueAt(flow, x), 1e-4f)
                    << preset.where << ", point " << i;
            }
            continue;
        }
        // A shared curve stands for the pressure sensor's own.
        if (pressure_curve("Opacity") && Flag(xml, "OpacityUseSameCurve", true)) {
            const std::vector<float> common = CurveYs(fixtures::PresetSetting(xml, "OpacitycommonCurve"));
            if (!common.empty() && common.size() <= 16) {
                EXPECT_EQ(p.opacity_curve_count, common.size()) << preset.where;
                EXPECT_FLOAT_EQ(p.opacity_curve[0][1], common.front()) << preset.where;
            }
        }
        if (pressure_curve("Opacity") && fixtures::PresetSetting(xml, "PressureOpacity").empty())
            ++unswitched_opacity_curves;
    }
    EXPECT_GT(unswitched_opacity_curves, 0);
    EXPECT_GT(multiplied, 40);

    // Its opacity option has no switch, and it paints lighter with less pressure.
    const Preset* opacity = Find("b)_Basic-2_Opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(fixtures::PresetSetting(opacity->xml, "PressureOpacity", "absent"), "absent");
    EXPECT_GT(opacity->brush.params.opacity_curve_count, 0u);
    // A sketch brush's opacity has no switch either.
    int unswitched_elsewhere = 0;
    for (const Preset& preset : *presets_) {
        const std::string engine = Engine(preset.xml);
        if (engine == "paintbrush" || !kUnswitchedOpacity.contains(engine)) continue;
        if (fixtures::PresetSetting(preset.xml, "PressureOpacity") == "true") continue;
        unswitched_elsewhere += preset.brush.params.opacity_curve_count > 0;
    }
    EXPECT_GT(unswitched_elsewhere, 5);
}

TEST_F(KritaSettingsCorpus, ColourSmudgeBlendsByItsRates) {
    int smudge_presets = 0;
    for (const Preset& preset : *presets_) {
        const std::string& xml = preset.xml;
        if (Engine(xml) != "colorsmudge") continue;
        ++smudge_presets;
        const float smudge = std::clamp(Number(xml, "SmudgeRateValue", 1.0f), 0.0f, 1.0f);
        const float colour =
            Flag(xml, "PressureColorRate", false) ? std::clamp(Number(xml, "ColorRateValue", 1.0f), 0.0f, 1.0f) : 0.0f;
        // The legacy engine lays the mixed dab at the smudge rate; the newer
        // one mixes at the colour rate squared.
        const std::string definition = fixtures::PresetSetting(xml, "brush_definition");
        const bool newer =
            Flag(xml, "SmudgeRateUseNewEngine", false) ||
            (preset.brush.params.has_tip == 1 && (AttributeOf(definition, "Brush", "preserveLightness") == "1" ||
                                                  !(AttributeOf(definition, "Brush", "brushApplication") == "" ||
                                                    AttributeOf(definition, "Brush", "brushApplication") == "0")));
        const float share = newer ? colour * colour : smudge * colour * std::max(1.0f - smudge, 0.2f);
        EXPECT_NEAR(preset.brush.params.blend, 1.0f - share, 1e-5f) << preset.where;
        const float radius = Number(xml, "SmudgeRadiusValue", 1.0f);
        EXPECT_EQ(HasNote(preset.brush, ", smudge radius "), Flag(xml, "PressureSmudgeRadius", false) && radius != 1)
            << preset.where;
        EXPECT_NEAR(preset.brush.params.persistence, smudge, 1e-6f) << preset.where;
    }
    EXPECT_GT(smudge_presets, 30);

    // Its colour rate is switched off: the canvas colour stays whole.
    const Preset* smear = Find("k)_Blender_Smear");
    ASSERT_NE(smear, nullptr);
    EXPECT_EQ(smear->brush.params.blend, 1.0f);
}

TEST_F(KritaSettingsCorpus, SensorsTheRecordCannotCarryAreNoted) {
    struct Family {
        const char* name;
        const char* label;
        std::set<std::string> carried;
    } families[] = {
        {"Size", "size", {"pressure", "fuzzy", "fuzzystroke"}},
        {"Spacing", "spacing", {}},
        {"Opacity", "opacity", {"pressure"}},
        {"Flow", "flow", {"pressure"}},
        {"Scatter", "scatter", {"pressure", "fuzzy", "fuzzystroke"}},
        {"Rotation", "tip rotation", {"fuzzy", "fuzzystroke", "drawingangle"}},
        {"Ratio", "ratio", {}},
    };
    int tilted = 0;
    for (const Preset& preset : *presets_) {
        const std::string& xml = preset.xml;
        if (Engine(xml) == "mypaintbrush") continue;
        for (const Family& family : families) {
            const std::vector<std::string> ids =
                SensorIds(fixtures::PresetSetting(xml, std::string(family.name) + "Sensor"));
            for (const std::string& id : ids) {
                if (family.carried.contains(id)) continue;
                const std::string note = std::string(family.label) + " by " + SensorWord(id) + " dropped";
                // Notes past the field's 511 bytes are cut, so only presence is held.
                if (Applies(xml, family.name)) {
                    EXPECT_TRUE(HasNote(preset.brush, note) || NotesOf(preset.brush.params).size() > 400)
                        << preset.where << ": " << note;
                } else {
                    EXPECT_FALSE(HasNote(preset.brush, note)) << preset.where << ": " << note;
                }
                if (family.label == std::string("tip rotation") && SensorWord(id) == "tilt" &&
                    Applies(xml, family.name)) {
                    ++tilted;
                }
            }
        }
        // The drawing angle is carried, with its offset and a note for its locked mode.
        const std::string rotation = fixtures::PresetSetting(xml, "RotationSensor");
        if (Applies(xml, "Rotation") && Named(SensorIds(rotation), "drawingangle")) {
            EXPECT_EQ(preset.brush.params.follow_stroke, 1u) << preset.where;
            const bool locked = rotation.find("lockedAngleMode=\"1\"") != std::string::npos;
            EXPECT_EQ(HasNote(preset.brush, "locked drawing angle followed throughout the stroke"), locked)
                << preset.where;
        }
    }
    EXPECT_GT(tilted, 10);

    const Preset* pencil = Find("c)_Pencil-5_Tilted");
    ASSERT_NE(pencil, nullptr);
    EXPECT_TRUE(HasNote(pencil->brush, "tip rotation by tilt dropped")) << NotesOf(pencil->brush.params);
}

TEST_F(KritaSettingsCorpus, OptionsWithoutAFieldLeaveANote) {
    for (const Preset& preset : *presets_) {
        const std::string& xml = preset.xml;
        if (Engine(xml) == "mypaintbrush") continue;
        const ImportedBrush& brush = preset.brush;
        // Notes past the field's 511 bytes are cut; a full field proves nothing missing.
        if (NotesOf(brush.params).size() > 400) continue;
        const std::string mode = fixtures::PresetSetting(xml, "CompositeOp");
        const bool other_mode = !mode.empty() && mode != "normal" && mode != "svg:src-over" && mode != "erase";
        EXPECT_EQ(HasNote(brush, "blending mode \"" + mode + "\" painted as normal"), other_mode) << preset.where;
        EXPECT_EQ(HasNote(brush, "softness dropped"), Flag(xml, "PressureSoftness", false)) << preset.where;
        EXPECT_EQ(HasNote(brush, "sharpness dropped"), Flag(xml, "PressureSharpness", false)) << preset.where;
        EXPECT_EQ(HasNote(brush, "colour dynamics dropped"),
                  Flag(xml, "Pressureh", false) || Flag(xml, "Pressures", false) || Flag(xml, "Pressurev", false))
            << preset.where;
        const std::string definition = fixtures::PresetSetting(xml, "brush_definition");
        const bool lightness = AttributeOf(definition, "Brush", "preserveLightness") == "1" ||
                               AttributeOf(definition, "Brush", "brushApplication") == "2";
        EXPECT_EQ(HasNote(brush, "lightness-map tip drawn as a mask"), lightness && brush.params.has_tip == 1)
            << preset.where;
        const bool cutoff =
            Number(xml, "Texture/Pattern/CutoffPolicy", 0) != 0 &&
            (Number(xml, "Texture/Pattern/CutoffLeft", 0) > 0 || Number(xml, "Texture/Pattern/CutoffRight", 255) < 255);
        const bool adjusted = cutoff || Number(xml, "Texture/Pattern/Brightness", 0) != 0 ||
                              Number(xml, "Texture/Pattern/Contrast", 1) != 1;
        EXPECT_EQ(HasNote(brush, "texture brightness/contrast/cutoff dropped"),
                  adjusted && brush.params.has_texture == 1)
            << preset.where;
    }
    const Preset* dodge = Find("l)_Adjust_Dodge");
    ASSERT_NE(dodge, nullptr);
    EXPECT_TRUE(HasNote(dodge->brush, "blending mode \"dodge\" painted as normal"));
}

// The span of the curve a family's random sensor is read through (its
// common curve when shared and stored, else its own, else the default
// straight line, span 1), clamped to 0..1; nullopt when no random sensor
// shapes the family.
std::optional<float> RandomSpan(const std::string& xml, const std::string& family) {
    const std::string description = fixtures::PresetSetting(xml, family + "Sensor");
    const std::vector<std::string> ids = SensorIds(description);
    const std::string id = Named(ids, "fuzzy") ? "fuzzy" : Named(ids, "fuzzystroke") ? "fuzzystroke" : "";
    if (id.empty() || !Applies(xml, family)) return std::nullopt;
    std::vector<float> ys = CurveYs(OwnCurve(description, id));
    const std::vector<float> common = CurveYs(fixtures::PresetSetting(xml, family + "commonCurve"));
    if (Flag(xml, family + "UseSameCurve", true) && !common.empty()) ys = common;
    if (ys.empty()) return 1.0f;
    return std::clamp(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()), 0.0f, 1.0f);
}

TEST_F(KritaSettingsCorpus, RandomSizeAndRotationFollowTheirSensorsCurves) {
    int random_sizes = 0, random_turns = 0;
    for (const Preset& preset : *presets_) {
        const std::string& xml = preset.xml;
        if (Engine(xml) == "mypaintbrush") continue;
        const std::optional<float> size = RandomSpan(xml, "Size"), turn = RandomSpan(xml, "Rotation");
        random_sizes += size.has_value();
        random_turns += turn.has_value();
        EXPECT_NEAR(preset.brush.params.size_jitter, size.value_or(0), 1e-5f) << preset.where;
        EXPECT_NEAR(preset.brush.params.angle_jitter, Number(xml, "RotationValue", 1.0f) * turn.value_or(0), 1e-5f)
            << preset.where;
    }
    EXPECT_GT(random_sizes, 5);
    EXPECT_GT(random_turns, 5);
}

TEST_F(KritaSettingsCorpus, TipScatterAndSpacingRules) {
    int soft = 0, speckled = 0;
    for (const Preset& preset : *presets_) {
        const std::string& xml = preset.xml;
        if (Engine(xml) == "mypaintbrush") continue;
        const VelmoBrushParams& p = preset.brush.params;
        const std::string definition = fixtures::PresetSetting(xml, "brush_definition");
        // A soft tip's hardness comes from its curve, a note when that is not monotone.
        if (AttributeOf(definition, "Brush", "type") == "auto_brush" &&
            AttributeOf(definition, "MaskGenerator", "id") == "soft") {
            ++soft;
            EXPECT_GE(p.hardness, 0.0f) << preset.where;
            EXPECT_LE(p.hardness, 1.0f) << preset.where;
            const auto curve = CurvePointsOf(AttributeOf(definition, "MaskGenerator", "softness_curve"));
            bool rises = false, falls = false;
            for (size_t i = 1; i < curve.size(); ++i) {
                rises = rises || curve[i].second > curve[i - 1].second;
                falls = falls || curve[i].second < curve[i - 1].second;
            }
            EXPECT_EQ(HasNote(preset.brush, "tip profile curve approximated"), rises && falls) << preset.where;
        }
        const std::string density = AttributeOf(definition, "Brush", "density");
        if (AttributeOf(definition, "Brush", "type") == "auto_brush" && !density.empty() &&
            std::strtof(density.c_str(), nullptr) < 1) {
            ++speckled;
            EXPECT_TRUE(HasNote(preset.brush, "speckled tip (density ")) << preset.where;
        }
        // Both axes off: no scatter.
        if (!Flag(xml, "Scattering/AxisX", true) && !Flag(xml, "Scattering/AxisY", true)) {
            EXPECT_EQ(p.scatter, 0.0f) << preset.where;
        }
        EXPECT_EQ(HasNote(preset.brush, "colour mix/darken dropped"),
                  Flag(xml, "PressureMix", false) || Flag(xml, "PressureDarken", false))
            << preset.where;
        EXPECT_EQ(HasNote(preset.brush, "sensors combined by maximum"),
                  Applies(xml, "Size") && SensorIds(fixtures::PresetSetting(xml, "SizeSensor")).size() > 1 &&
                      Number(xml, "SizecurveMode", 0) == 2)
            << preset.where;
    }
    EXPECT_GT(soft, 10);
    EXPECT_GT(speckled, 5);
    // Its texture strength follows pressure, which the record cannot carry.
    const Preset* dry = Find("m)_RGBA_01_Thick-dry");
    ASSERT_NE(dry, nullptr);
    EXPECT_TRUE(HasNote(dry->brush, "texture strength by pressure dropped")) << NotesOf(dry->brush.params);
    EXPECT_TRUE(HasNote(dry->brush, "tip brightness/contrast adjustments dropped")) << NotesOf(dry->brush.params);
}

TEST_F(KritaSettingsCorpus, EnginesWithSizesOfTheirOwn) {
    for (const Preset& preset : *presets_) {
        const std::string& xml = preset.xml;
        const std::string engine = Engine(xml);
        const float size = preset.brush.params.size, factor = Number(xml, "SizeValue", 1.0f);
        if (engine == "spraybrush") {
            EXPECT_FLOAT_EQ(size, Number(xml, "Spray/diameter", 0) * Number(xml, "Spray/scale", 1) * factor)
                << preset.where;
        } else if (engine == "deformbrush") {
            EXPECT_FLOAT_EQ(size, Number(xml, "Brush/diameter", 0) * Number(xml, "Brush/scale", 1) * factor)
                << preset.where;
        } else if (engine == "gridbrush") {
            EXPECT_FLOAT_EQ(size, std::max(Number(xml, "Grid/gridWidth", 0), Number(xml, "Grid/gridHeight", 0)) *
                                      Number(xml, "Grid/scale", 1))
                << preset.where;
        } else if (engine == "dynabrush") {
            EXPECT_FLOAT_EQ(size, Number(xml, "Dyna/diameter", 0)) << preset.where;
        }
    }
    const Preset* starfield = Find("y)_Texture_Starfield");
    ASSERT_NE(starfield, nullptr);
    EXPECT_EQ(starfield->brush.params.size, 500.0f);  // the spray area, not its 3-pixel particle
}

TEST_F(KritaSettingsCorpus, GreyTipWithAlphaIsMaskedByItsDarkness) {
    // oil_knife.png: grey, with a nearly all-opaque alpha.
    const Preset* knife = Find("j)_Waterpaint_Soft_Edges");
    ASSERT_NE(knife, nullptr);
    const GrayPlane& tip = knife->brush.tip;
    ASSERT_FALSE(tip.empty());
    const size_t full = size_t(std::count(tip.pixels.begin(), tip.pixels.end(), uint8_t(255)));
    EXPECT_LT(full, tip.pixels.size() / 2) << "a solid square";
}

}  // namespace
}  // namespace velmo
