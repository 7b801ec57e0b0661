// The height field being prepared keeps what each step made; whatever options came before, the
// heights it gives are those of a field prepared afresh with the options in force.

#include "heightfield/PreparedField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace loamgraft {
namespace {

// A 700 x 500 float field of hills in metres, from -40 to about 900, with a few voids, so that
// a range can clamp, a fit shrinks and the fill has work to do.
HeightField Hills()
{
    HeightField field;
    field.width = 700;
    field.height = 500;
    field.source.kind = SampleKind::Float;
    field.source.fullScale = 1;
    field.source.min = 1e300;
    field.source.max = -1e300;
    for (int r = 0; r < field.height; ++r)
        for (int c = 0; c < field.width; ++c) {
            const double h = 430 + 420 * std::sin(c / 61.0) * std::cos(r / 47.0) + 0.07 * c - 0.05 * r;
            field.samples.push_back(static_cast<float>(h));
            field.source.min = std::min(field.source.min, h);
            field.source.max = std::max(field.source.max, h);
        }
    field.noData.assign(field.samples.size(), 0);
    for (int i = 0; i < 40; ++i) {
        field.noData[static_cast<std::size_t>(200 + i) * field.width + 300 + i] = 1;
        ++field.source.noDataCount;
    }
    return field;
}

MapOptions Options(RangeRule range, FitOptions fit)
{
    MapOptions options;
    options.range = range;
    options.fit = fit;
    return options;
}

TEST(PreparedField, AfterAnyChangeOfOptionGivesWhatAFreshFieldGives)
{
    FitOptions crop;
    crop.crop = FitCrop{100, 0, 500};
    FitOptions cropTurned = crop;
    cropTurned.rotation = 90;
    cropTurned.flip = true;
    FitOptions otherCrop = cropTurned;
    otherCrop.crop = FitCrop{0, 0, 257};
    FitOptions boxed = otherCrop;
    boxed.filter = FitFilter::Box;
    FitOptions stretched;
    stretched.stretch = true;
    stretched.mirror = true;
    const RangeRule stretch{RangeRule::Kind::Stretch};
    const RangeRule clamping{RangeRule::Kind::Between, 0, 800};
    const RangeRule wide{RangeRule::Kind::Between, -100, 1000};
    const RangeRule otherClamping{RangeRule::Kind::Between, 100, 600};
    // Each step changes one thing: the orientation, the crop, the filter, or a range that
    // clamps or does not, and back.
    const MapOptions steps[] = {
        Options(stretch, crop),       Options(stretch, cropTurned),  Options(clamping, cropTurned),
        Options(clamping, otherCrop), Options(otherClamping, boxed), Options(wide, boxed),
        Options(wide, stretched),     Options(clamping, stretched),  Options(clamping, crop),
        Options(otherClamping, crop), Options(RangeRule{}, crop),    Options(stretch, cropTurned),
    };
    PreparedField kept(Hills(), "hills.tif");
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        kept.SetOptions(steps[i]);
        PreparedField fresh(Hills(), "hills.tif");
        fresh.SetOptions(steps[i]);
        EXPECT_EQ(kept.Heights().values, fresh.Heights().values);
        const HeightsReport &a = kept.Report(), &b = fresh.Report();
        EXPECT_EQ(a.filled, 40);
        EXPECT_EQ(a.filled, b.filled);
        EXPECT_EQ(a.clamped, b.clamped);
        EXPECT_EQ(a.low, b.low);
        EXPECT_EQ(a.high, b.high);
        EXPECT_EQ(a.fitted, b.fitted);
        // Only a range narrower than the field's clamps samples.
        const bool narrower = steps[i].range == clamping || steps[i].range == otherClamping;
        EXPECT_EQ(a.clamped > 0, narrower);
    }
}

// A field the options do not fit is refused in the command line's words, before its voids are
// filled; a crop then makes it fit, and the refusal does not linger.
TEST(PreparedField, OptionsThatDoNotFitAreRefusedUntilTheyDo)
{
    PreparedField field(Hills(), "hills.tif");
    EXPECT_EQ(field.Problem(), FitProblem::NotSquare);
    try {
        field.Heights();
        ADD_FAILURE() << "a 700 x 500 field was fitted without a crop or a stretch";
    } catch (const EHeightFieldError& refused) {
        EXPECT_EQ(std::string(refused.what()), field.ProblemText());
        EXPECT_EQ(field.ProblemText().rfind("hills.tif is 700 x 500 samples, not square", 0), 0u);
    }
    MapOptions options;
    options.fit.crop = FitCrop{600, 0, 200};
    field.SetOptions(options);
    EXPECT_EQ(field.Problem(), FitProblem::CropOutside);
    EXPECT_THROW(field.Heights(), EHeightFieldError);
    options.fit.crop = FitCrop{200, 0, 500};
    field.SetOptions(options);
    EXPECT_EQ(field.Problem(), FitProblem::None);
    EXPECT_EQ(field.Heights().values.size(), std::size_t{kFitSide} * kFitSide);
    // The source as read stays as the file said: its voids counted, its range its own.
    EXPECT_EQ(field.Source().noDataCount, 40);
    EXPECT_EQ(field.FilledSamples().size(), std::size_t{700} * 500);
}

// Turning only reorders the heights: a quarter turn clockwise takes the north-west corner to
// the north-east, four turns bring every height back.
TEST(PreparedField, TurnsReorderTheHeights)
{
    MapOptions options;
    options.fit.crop = FitCrop{0, 0, 500};
    PreparedField field(Hills(), "hills.tif");
    field.SetOptions(options);
    const std::vector<std::uint16_t> north = field.Heights().values;
    const int last = kFitSide - 1;
    auto at = [](const std::vector<std::uint16_t>& v, int r, int c) {
        return v[static_cast<std::size_t>(r) * kFitSide + c];
    };
    for (const int degrees : kFitRotations) {
        SCOPED_TRACE(degrees);
        options.fit.rotation = degrees;
        field.SetOptions(options);
        const std::vector<std::uint16_t> turned = field.Heights().values;
        for (int r = 0; r < kFitSide; r += 16)
            for (int c = 0; c < kFitSide; c += 16) {
                const std::uint16_t expected = degrees == 90    ? at(north, last - c, r)
                                               : degrees == 180 ? at(north, last - r, last - c)
                                                                : at(north, c, last - r);
                ASSERT_EQ(at(turned, r, c), expected) << r << "," << c;
            }
    }
    EXPECT_EQ(at(north, 0, 0), [&] {
        options.fit.rotation = 90;
        field.SetOptions(options);
        return at(field.Heights().values, 0, last);
    }());
}

}  // namespace
}  // namespace loamgraft
