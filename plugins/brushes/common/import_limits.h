// Every fixed ceiling of one import, in one place.  A count read from a
// file is checked against one of these and against the bytes left before
// anything is allocated or read.
#pragma once

#include <cstdint>

namespace velmo {

// Whole-file reading: files of 1 byte up to this size are read.
inline constexpr uint64_t kMaxFileBytes = 536870912;  // 512 MiB

// A bundle is not read whole: its directory and the members its presets
// name are read where they lie, so its size costs no memory.  A ZIP without
// its 64-bit extension cannot place anything past 4 GiB.
inline constexpr uint64_t kMaxBundleFileBytes = uint64_t(1) << 32;  // 4 GiB

// A ZIP's central directory, read in one piece from where it starts.
inline constexpr uint64_t kMaxZipDirectoryBytes = 67108864;  // 64 MiB

// Kept image pixels (one byte each) per import: the ReadBudget's start.
inline constexpr uint64_t kImportPixelBudget = 268435456;  // 256 MiB

// Any single allocation that the image decoder may make.
inline constexpr uint64_t kMaxDecoderAllocation = 268435456;  // 256 MiB

// Decoded bundle tips and patterns kept aside for the presets that name
// them again.  Real bundles keep a few MiB of them; an image that would
// pass this is decoded again for each preset instead, so the kept copies
// never double the pixel budget's memory.
inline constexpr uint64_t kMaxSharedDecodedBytes = 33554432;  // 32 MiB

// One archive member, unpacked.
inline constexpr uint64_t kMaxZipMemberBytes = 268435456;  // 256 MiB

// A GIMP parametric brush is ten short lines of text; anything larger is
// not one.
inline constexpr uint64_t kMaxParametricBrushBytes = 4096;

// A MyPaint brush (.myb).  The real ones (Debian's mypaint-brushes and
// Krita's own) are at most 25 KiB, nest 6 deep, hold 64 settings with at
// most 7 inputs each and curves of at most 41 points; each limit leaves
// room to spare, and past one the file is refused.
inline constexpr uint64_t kMaxMyPaintBrushBytes = 1048576;  // 1 MiB
inline constexpr uint32_t kMaxMyPaintNesting = 32;
inline constexpr uint32_t kMaxMyPaintSettings = 256;
inline constexpr uint32_t kMaxMyPaintInputs = 64;
inline constexpr uint32_t kMaxMyPaintCurvePoints = 256;

// A Photoshop brush file (.abr).  Its preset descriptor nests 4 deep and
// holds about 150 values per preset in real files; a descriptor or list
// of more items, a text of more UTF-16 units, deeper nesting or more
// values in all is refused.  Sampled tips and patterns per file share the
// preset ceiling.
inline constexpr uint32_t kMaxAbrDescriptorItems = 65536;
inline constexpr uint32_t kMaxAbrDescriptorDepth = 32;
inline constexpr uint32_t kMaxAbrStringUnits = 65536;
inline constexpr uint64_t kMaxAbrDescriptorValues = 1048576;
inline constexpr uint32_t kMaxAbrEntries = 4096;
inline constexpr uint32_t kMaxAbrPresets = 4096;

// Sides of one GIMP tip or pattern, one BMP bitmap and one Procreate shape
// or grain (real ones are at most 2048), in pixels.
inline constexpr uint32_t kMaxTipSide = 4096;
inline constexpr int32_t kMaxBitmapSide = 4096;

// Tips a GIMP hose's parameter line may count, as many as one file's tips
// elsewhere; only the first tip is read, so the count feeds a note alone.
inline constexpr uint32_t kMaxHoseTips = 4096;

// A compressed preset text is inflated into a buffer that grows up to
// this size; a longer text counts as no text.
inline constexpr uint64_t kMaxPresetTextBytes = 268435456;  // 256 MiB

// Points parsed from one curve text, and points that reach the record.
inline constexpr uint32_t kMaxCurvePointsParsed = 4096;
inline constexpr uint32_t kMaxCurvePointsKept = 16;

// Presets taken from one bundle.
inline constexpr uint32_t kMaxBundlePresets = 4096;

// Brushes taken from one Procreate brush set.  Real sets hold a few dozen
// (their lists name at most a few hundred).
inline constexpr uint32_t kMaxProcreateBrushes = 4096;

// Key lines of one INI file, and entries of one SAI resource list.
inline constexpr uint32_t kMaxIniEntries = 4096;
inline constexpr uint32_t kMaxListEntries = 4096;

// SAI tool files read for their names, to tell an installation's code page
// where its lists do not: an installation holds a few hundred tools, and
// SAI writes each name in the first lines of its file, so only the start
// of a file is read.
inline constexpr uint32_t kMaxSaiToolFilesForNames = 1024;
inline constexpr uint64_t kMaxSaiToolNameBytes = 4096;

// Work of one import, in bytes: files read, archive members unpacked,
// preset text inflated and indexed, and image decodes that failed.  The
// pixel budget bounds what an import keeps and the successful decodes;
// this bounds what it does, so that a small file that names the same large
// member or text again and again cannot keep the host busy.  The allowance
// grows with the input: it starts at the base, and every distinct file the
// import reads (the file the host named, and for a SAI list each file it
// names) adds its size times the factor.
//
// Measured, work per byte of input: krita-data's bundles cost 2 to 2.5 (4.2
// for the costliest single preset), and its Krita 4 presets repacked as
// 4096 plain-text members deflated as tight as they go cost 3.55.  The
// factor leaves four times that; the base pays for a small file's one
// failed decode of a large image (up to about 1 GiB asked for), so that it
// cannot cost the brushes after it.
inline constexpr uint64_t kImportWorkBaseBytes = uint64_t(1) << 30;  // 1 GiB
inline constexpr uint64_t kImportWorkPerInputByte = 16;

// One file grows the allowance by at most this many bytes' worth: a bundle
// of gigabytes that is read a member at a time earns no more than the
// largest file read whole.
inline constexpr uint64_t kMaxWorkGrowthInputBytes = 536870912;  // 512 MiB

// The end-of-central-directory search looks this far back from the end:
// 22 bytes of record plus the largest comment.
inline constexpr uint64_t kMaxZipEndSearch = 65557;

// Procreate's property lists: Brush.archive and brushset.plist, binary or
// XML.  Real archives are a few KiB of at most a few hundred objects, nest
// 6 deep in XML, and hold roots of 51 to 219 keys; a set's list names at
// most a few hundred brushes.  A list larger than the file ceiling, with more
// objects, a longer string or data, a larger array or dictionary, or deeper
// nesting is refused.  Binary offsets and object references are 1 to 8
// bytes, as are the archive's references (UIDs), which must name one of its
// objects; references followed from one value to the next (a reference to
// a reference) share the nesting ceiling.
inline constexpr uint64_t kMaxPropertyListBytes = 16777216;  // 16 MiB
inline constexpr uint32_t kMaxPropertyListObjects = 262144;
inline constexpr uint32_t kMaxPropertyListEntries = 65536;
inline constexpr uint64_t kMaxPropertyListStringBytes = 1048576;  // 1 MiB
inline constexpr uint32_t kMaxPropertyListDepth = 64;
inline constexpr uint32_t kMaxPropertyListReferenceBytes = 8;
// A message quotes at most this much of a list's own text (an element's
// name, a number or date that does not read), cut where a character
// starts and followed by "...".
inline constexpr uint64_t kMaxQuotedListTextBytes = 64;

// What one archive or set list gives the mapping: its texts and curve
// points in all (an object shared by many keys counts once per key), and
// the steps taken to get them (a reference followed, a dictionary key or
// a curve point looked at).  A real archive gives a few KiB in a few
// thousand steps.  A curve point's text, "{x, y}", is about 20 bytes; a
// longer one is no point.
inline constexpr uint64_t kMaxArchiveFlattenedBytes = 16777216;  // 16 MiB
inline constexpr uint64_t kMaxArchiveSteps = 1048576;
inline constexpr uint64_t kMaxCurvePointTextBytes = 256;

}  // namespace velmo
