#include "dsp/oversampling/RFFTConvolver.h"

#include "dsp/vector/RVectorLibrary.h"

template <int32_t B>
RFFTConvolver<B>::RFFTConvolver()
{
  Reset();
}

template <int32_t B>
void RFFTConvolver<B>::Reset()
{
  RVectorLibrary::Zero(overlap, B);
  inputQueue.Empty();
  outputQueue.Empty();
  outputQueue.WriteRepeated(0.0f, B);
}

template <int32_t B>
void RFFTConvolver<B>::Process(RWindowedSincFilter<B + 1>& filter, const float* input,
                               float* output, int32_t count)
{
  if (count <= 0)
    return;
  constexpr int32_t n = TransformLength;
  inputQueue.Write(input, count);
  RFFT& fft = filter.transform;
  fft.SetSize(n);
  const float* kernel = filter.kernelSpectrum;
  alignas(32) float work[n];
  while (inputQueue.GetLength() >= B)
  {
    inputQueue.Read(work, B);
    RVectorLibrary::Zero(work + B, B);
    fft.Forward(work);
    RVectorLibrary::AddConstantInPlace(1e-15f, work, n);
    work[0] *= kernel[0];
    work[1] *= kernel[1];
    RVectorLibrary::ComplexMultiply(work + 2, kernel + 2, work + 2, B - 1);
    fft.Inverse(work);
    RVectorLibrary::AddInPlace(overlap, work, B);
    outputQueue.Write(work, B);
    RVectorLibrary::Copy(work + B, overlap, B);
  }
  outputQueue.Read(output, count);
}

template class RFFTConvolver<512>;
template class RFFTConvolver<2048>;
