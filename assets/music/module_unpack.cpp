// The module as the player reads it, rebuilt from its stored form.
#include <cstring>

#include "assets/music/module_data.h"
#include "assets/unpack.h"

namespace {

// Nonzero once UnpackZemModule has run; nothing clears it.
int Unpacked = 0;

}  // namespace

void UnpackZemModule() {
  if (Unpacked) return;
  Unpacked = 1;
  std::memcpy(ZemModule, ZemModuleStored, ZemModuleSize);
  for (unsigned i = 0; i < ZemModuleSpanCount; ++i) {
    const PredictedSpan& span = ZemModuleSpans[i];
    // The offset is tested first so that ZemModuleSize - span.offset cannot wrap below zero; the
    // span's length must then fit in the bytes left.
    if (span.offset > ZemModuleSize || span.length > ZemModuleSize - span.offset) continue;
    UndoPrediction(ZemModule + span.offset, static_cast<int32_t>(span.length), static_cast<int32_t>(span.order));
  }
  for (unsigned i = 0; i < ZemModuleSampleCount; ++i) {
    const SynthesisedSpan& span = ZemModuleSamples[i];
    const SynthRecipe& recipe = span.recipe;
    // Comparing words with half the bytes left avoids computing 2 * words, which could overflow;
    // with 10 bytes left, at most 5 words fit.
    if (recipe.words < 2 || span.offset > ZemModuleSize || recipe.words > (ZemModuleSize - span.offset) / 2) continue;
    // words is at least 2 here, so 2 * words - 2, the scratch that RenderSample fills, cannot
    // wrap.
    if (2 * recipe.words - 2 > ZemModuleMixSize) continue;
    if (recipe.firstLayer > ZemModuleLayerCount || recipe.layerCount > ZemModuleLayerCount - recipe.firstLayer) continue;
    RenderSample(recipe, ZemModuleLayers, reinterpret_cast<int8_t*>(ZemModule + span.offset), ZemModuleMix);
  }
}
