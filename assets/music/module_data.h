// The intro's music module ("FC20"), compiled into the program by the
// zem_module target.
#pragma once

// The module's bytes, ZemModuleSize of them, as the player reads them; filled
// from the stored form by UnpackZemModule.
extern unsigned char ZemModule[];
extern const unsigned ZemModuleSize;

// The stored form: the module's bytes with the data of some samples and
// waveforms replaced by the differences from a predictor (UndoPrediction in
// assets/unpack.h), one span per sample or waveform whose order is not 0.
// A smooth wave's differences are small and pack far better than the wave;
// noise stays as it is.
struct PredictedSpan {
  unsigned offset;  // first byte in the module
  unsigned length;  // bytes
  unsigned order;   // 1 ... MaxPredictorOrder
};
extern const unsigned char ZemModuleStored[];
extern const PredictedSpan ZemModuleSpans[];
extern const unsigned ZemModuleSpanCount;

// Fills ZemModule from the stored form, once: later calls do nothing, so that
// a player already reading the module never sees it rewritten. A span that
// does not lie inside the module is skipped.
void UnpackZemModule();
