// The size of a tip drawn from an SVG file, read from its root element
// alone: nothing is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace velmo {

// Krita draws an SVG tip 1000 pixels wide and as tall as the picture's
// proportions make it: its viewBox's, or without a usable one its width's
// and height's.  Returns the drawn tip's larger side, held to the tip
// sides' ceiling, or nothing when the root <svg> element gives no
// proportions (no such element, a tag cut short, lengths in relative units
// and no viewBox).
std::optional<int32_t> SvgTipSide(std::span<const uint8_t> svg);

}  // namespace velmo
