/*
 * Samplers that answer a request for a point by mapping it back through the transformation set as
 * the "Transformation" property, then sampling the nested sampler at the result. TTransformer
 * hands fixed and float points on to the nested sampler's fixed or float sampling.
 * TNearestTransformer snaps every point to an integer pixel and uses the nested sampler's integer
 * sampling. Sampling, bounds queries and PrepareSampling all go through Mapping, which throws
 * while no transformation is set.
 */
#include "raster/Resamplers.h"

#include "framework/core/TypInfo.h"
#include "raster/Transforms.h"

// Samplers that map each point through a transformation before asking the nested sampler.

const TPropList& TTransformer::PublishedProperties() {
    static const TPropList list = TPropList(TInherited::PublishedProperties())
                                      .Class("Transformation", &TTransformer::TransformationObject,
                                             &TTransformer::SetTransformationObject);
    return list;
}

TObject* TTransformer::TransformationObject() const noexcept {
    return transformation_;
}

void TTransformer::SetTransformationObject(TObject* t) {
    // An object that is not a TTransformation leaves the property nil, so later sampling throws.
    transformation_ = dynamic_cast<TTransformation*>(t);
}

TTransformation& TTransformer::Mapping() const {
    if (transformation_ == nullptr)
        throw ENestedException("Transformation is nil");
    return *transformation_;
}

TColor32 TTransformer::GetSampleInt(int x, int y) {
    TCustomSampler& nested = Nested();
    const TFixedPoint p =
        Mapping().ReverseTransform(TFixedPoint{IntToFixedSaturated(x), IntToFixedSaturated(y)});
    return nested.GetSampleFixed(p.X, p.Y);
}

TColor32 TTransformer::GetSampleFixed(TFixed x, TFixed y) {
    TCustomSampler& nested = Nested();
    const TFixedPoint p = Mapping().ReverseTransform(TFixedPoint{x, y});
    return nested.GetSampleFixed(p.X, p.Y);
}

TColor32 TTransformer::GetSampleFloat(double x, double y) {
    TCustomSampler& nested = Nested();
    const TFloatPoint p =
        Mapping().ReverseTransform(TFloatPoint{static_cast<float>(x), static_cast<float>(y)});
    return nested.GetSampleFloat(p.X, p.Y);
}

void TTransformer::PrepareSampling() {
    TNestedSampler::PrepareSampling();
    // The public mappings prepare the transformation when it is not valid.
    Mapping().ReverseTransform(TFixedPoint{});
}

bool TTransformer::HasBounds() {
    // Bounds exist only when both the transformation and the nested sampler can report them.
    return Mapping().HasTransformedBounds() && Nested().HasBounds();
}

TRect TTransformer::GetSampleBounds() {
    // The nested sampler's integer rectangle is widened to floats and mapped forward through the
    // transformation.
    const TRect b = Nested().GetSampleBounds();
    return Mapping().GetTransformedBounds(
        TFloatRect{float(b.Left), float(b.Top), float(b.Right), float(b.Bottom)});
}

TColor32 TNearestTransformer::GetSampleInt(int x, int y) {
    TCustomSampler& nested = Nested();
    const TPoint p = Mapping().ReverseTransform(TPoint{x, y});
    return nested.GetSampleInt(p.X, p.Y);
}

TColor32 TNearestTransformer::GetSampleFixed(TFixed x, TFixed y) {
    TCustomSampler& nested = Nested();
    const TFixedPoint p = Mapping().ReverseTransform(TFixedPoint{x, y});
    // Shifting by 16 drops the fraction bits and floors, so 0x28000 (2.5) gives 2 and -0x8000
    // (-0.5) gives -1.
    return nested.GetSampleInt(p.X >> 16, p.Y >> 16);
}

TColor32 TNearestTransformer::GetSampleFloat(double x, double y) {
    TCustomSampler& nested = Nested();
    const TFloatPoint p =
        Mapping().ReverseTransform(TFloatPoint{static_cast<float>(x), static_cast<float>(y)});
    // Float points are rounded to the nearest pixel, unlike the flooring fixed path.
    return nested.GetSampleInt(RoundToInt(p.X), RoundToInt(p.Y));
}
