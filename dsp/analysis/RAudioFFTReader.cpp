#include "dsp/analysis/RAudioFFTReader.h"

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"

#include <algorithm>
#include <cmath>

RAudioFFTReader::RAudioFFTReader()
    : fill(0), size(4096), overlapRatio(0.0), overlapFraction(0.0), kept(0), fft(true)
{
  window.kaiserAttenuation = 170.0;
  UpdateReaderSettings();
}

RAudioFFTReader::~RAudioFFTReader() = default;

void RAudioFFTReader::UpdateSettings()
{
  UpdateReaderSettings();
}

void RAudioFFTReader::UpdateReaderSettings()
{
  size = std::clamp(size, int32_t(1), MaxSize);
  fill = std::min(fill, size);
  if (window.type != RSignalWindow::Hann || window.count != size)
    window.Set(size, RSignalWindow::Hann, false);
  const double wanted = std::floor(double(size) * overlapRatio);
  kept = int32_t(std::clamp(wanted, 0.0, double(size - 1)));
  overlapFraction = double(kept) / double(size);
}

void RAudioFFTReader::ProcessSpectrum(int32_t, float*)
{
}

void RAudioFFTReader::Feed(const float* samples, int32_t count)
{
  // A size changed without UpdateSettings would overrun the window table.
  if (size != window.count || size > MaxSize)
    UpdateReaderSettings();
  fft.SetSize(size);
  while (count >= 1)
  {
    const int32_t m = std::min(count, size - fill);
    CopyFloats(input + fill, samples, m);
    fill += m;
    samples += m;
    count -= m;
    if (fill >= size)
    {
      MultiplyElementwise(spectrum, input, window.GetValues(), size);
      fft.Forward(spectrum);
      RVectorLibrary::AddConstantInPlace(1e-15f, spectrum, size);
      ProcessSpectrum(size, spectrum);
      RVectorLibrary::Move(input + size - kept, input, kept);
      fill = kept;
    }
  }
}
