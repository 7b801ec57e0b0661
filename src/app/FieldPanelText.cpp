/*
 * Puts together the sentences of the height-field panel from a prepared field: first the file's
 * format, size, sample type, value range and repair counts, then the square the map is made from.
 * Two helpers private to it word the sample type and the square. The numbers for the LOW and HIGH
 * fields are formatted separately, by a function that needs no field.
 */
#include "FieldPanelText.h"

#include "StatusText.h"
#include "heightfield/PreparedField.h"

#include <charconv>

namespace loamgraft {

namespace {

std::string SampleTypeText(const HeightSource& source)
{
    const std::string bits = std::to_string(source.bits) + "-bit ";
    switch (source.kind) {
    case SampleKind::Unsigned: return bits + "unsigned integers";
    case SampleKind::Signed: return bits + "signed integers";
    case SampleKind::Float: break;
    }
    return bits + "floats";
}

std::string SquareText(const PreparedField& field)
{
    const FitOptions& fit = field.Options().fit;
    // Tested before the crop, so a crop set together with stretch is not mentioned.
    if (fit.stretch)
        return "The map is made from the whole field, each side fitted on its own.";
    if (!fit.crop)
        return "The map is made from the whole field.";
    const FitCrop& crop = *fit.crop;
    std::string text = "The map is made from the square " + FitCropText(crop);
    if (crop == CentredSquare(field.Width(), field.Height()))
        text += " (the largest, centred)";
    return text + ".";
}

}  // namespace

std::string FieldPanelText(PreparedField& field)
{
    const HeightSource& source = field.Source();
    const HeightsReport& report = field.Report();
    std::string text = ShownFileName(field.Name()) + ": " + source.format + ", " + std::to_string(field.Width()) +
                       " x " + std::to_string(field.Height()) + " samples, " + SampleTypeText(source) + ", from " +
                       NumberText(source.min) + " to " + NumberText(source.max) + "; " + std::to_string(report.filled) +
                       " no-data samples filled, " + std::to_string(report.clamped) + " clamped.\n" + SquareText(field);
    return text;
}

std::string FieldNumberText(double value)
{
    char text[64];
    const auto single = static_cast<float>(value);
    // The float is used only if converting it back gives the same double: 29.936410903930664 does
    // and prints as 29.93641. The double 0.1 does not, and prints from the double as 0.1.
    const auto [end, error] = static_cast<double>(single) == value ? std::to_chars(text, text + sizeof text, single)
                                                                   : std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null, so the string is built up to `end`.
    return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace loamgraft
