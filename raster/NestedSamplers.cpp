/*
 * Forwards every sampling call to a nested sampler, held by reference and published as the
 * "Sampler" property. Nested raises ENestedException when none is set, so each forwarding call
 * fails the same way before any sampling happens.
 */
#include "raster/Resamplers.h"

#include "framework/core/TypInfo.h"

// A sampler that asks another: every question passes to the nested one.

const TPropList& TNestedSampler::PublishedProperties() {
    // Built once, on the first call: the inherited properties plus the sampler property.
    static const TPropList list =
        TPropList(TInherited::PublishedProperties())
            .Class("Sampler", &TNestedSampler::SamplerObject, &TNestedSampler::SetSamplerObject);
    return list;
}

void TNestedSampler::Assign(TPersistent* Source) {
    // From another nested sampler the reference is shared, and when both sides are transformers
    // the transformation is copied too. Any other source goes to the base Assign.
    if (auto* other = dynamic_cast<TNestedSampler*>(Source)) {
        // The references, not the objects behind them: nothing here owns them.
        sampler_ = other->sampler_;
        if (auto* t = dynamic_cast<TTransformer*>(this))
            if (auto* from = dynamic_cast<TTransformer*>(Source))
                t->SetTransformation(from->Transformation());
        return;
    }
    TCustomSampler::Assign(Source);
}

TCustomSampler& TNestedSampler::Nested() const {
    if (sampler_ == nullptr)
        throw ENestedException("Nested sampler is nil");
    return *sampler_;
}

TColor32 TNestedSampler::GetSampleInt(int x, int y) {
    return Nested().GetSampleInt(x, y);
}

TColor32 TNestedSampler::GetSampleFixed(TFixed x, TFixed y) {
    return Nested().GetSampleFixed(x, y);
}

TColor32 TNestedSampler::GetSampleFloat(double x, double y) {
    return Nested().GetSampleFloat(x, y);
}

void TNestedSampler::PrepareSampling() {
    Nested().PrepareSampling();
}

void TNestedSampler::FinalizeSampling() {
    Nested().FinalizeSampling();
}

bool TNestedSampler::HasBounds() {
    return Nested().HasBounds();
}

TRect TNestedSampler::GetSampleBounds() {
    return Nested().GetSampleBounds();
}
