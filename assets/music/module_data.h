// The intro's music module ("FC20"), compiled into the program by the
// zem_module target.
#pragma once

#include "assets/sample_synth.h"

// The module's bytes, ZemModuleSize of them, as the player reads them; filled
// from the stored form by UnpackZemModule.
extern unsigned char ZemModule[];
extern const unsigned ZemModuleSize;

// The stored form: the module's bytes with each sample's data left as zeros,
// to be synthesised from its recipe (assets/sample_synth.h), and the data of
// some waveforms replaced by the differences from a predictor (UndoPrediction
// in assets/unpack.h), one span per waveform whose order is not 0. A recipe
// is a few dozen numbers where the sample is thousands of bytes, most of them
// noise that no predictor shrinks; a smooth wave's differences are small and
// pack far better than the wave.
struct PredictedSpan {
  unsigned offset;  // first byte in the module
  unsigned length;  // bytes
  unsigned order;   // 1 ... MaxPredictorOrder
};
extern const unsigned char ZemModuleStored[];
extern const PredictedSpan ZemModuleSpans[];
extern const unsigned ZemModuleSpanCount;

// A sample made at start: its recipe, whose layers are ZemModuleLayers',
// written from `offset` in the module.
struct SynthesisedSpan {
  unsigned offset;
  SynthRecipe recipe;
};
extern const SynthesisedSpan ZemModuleSamples[];
extern const unsigned ZemModuleSampleCount;
extern const SynthLayer ZemModuleLayers[];
extern const unsigned ZemModuleLayerCount;
// The synthesiser's scratch, as many doubles as the longest sample needs.
extern double ZemModuleMix[];
extern const unsigned ZemModuleMixSize;

// Fills ZemModule from the stored form, once: later calls do nothing, so that
// a player already reading the module never sees it rewritten. A span that
// does not lie inside the module, or a recipe whose layers are not all in the
// table or that needs more scratch than there is, is skipped.
void UnpackZemModule();
