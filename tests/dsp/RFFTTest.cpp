/*
 * Checks RFFT, a real FFT that works in place on a packed spectrum, against several references.
 * Small sizes are held to a direct DFT in double, two short inputs to spectra known by hand, and
 * larger ones to FFTW plans that PlainTransform runs on its own buffers. The remaining tests cover
 * round trips under each scaling, sizing, copying and release, the kernel spectrum helpers, and
 * allocation. The vector and scalar paths are chosen through the global CpuFeatures, which
 * DetectCpuFeatures fills, so the test that switches hasSSE has to put the saved flags back for
 * those that follow.
 */
#include "dsp/fft/RFFT.h"
#include "dsp/vector/RCpuFeatures.h"
#include "platform/fft/RFFTWPlanCache.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<float> Noise(int32_t n, uint32_t seed)
{
  // The fixed seed makes the values repeat from run to run, so a failure can be reproduced. They
  // lie in [-1, 1).
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> v(static_cast<size_t>(n));
  for (auto& x : v)
    x = value(random);
  return v;
}

// Direct DFT in double, written in the packed layout.
std::vector<double> PackedDFT(const std::vector<float>& x)
{
  const int32_t n = int32_t(x.size());
  // For real input the bins above n / 2 are conjugates of those below it, so n / 2 + 1 bins hold
  // the whole spectrum.
  std::vector<std::complex<double>> X(size_t(n / 2 + 1));
  for (int32_t k = 0; k <= n / 2; ++k)
    for (int32_t i = 0; i < n; ++i)
      X[size_t(k)] += double(x[size_t(i)]) * std::polar(1.0, -2.0 * M_PI * double(k) * i / n);
  std::vector<double> packed(static_cast<size_t>(n));
  // Bins 0 and n / 2 are purely real for real input, which lets the second one take the slot where
  // bin 0's imaginary part would go. For n = 8 the slots hold X0, X4, then the real and imaginary
  // parts of X1, X2 and X3. n must be even.
  packed[0] = X[0].real();
  packed[1] = X[size_t(n / 2)].real();
  for (int32_t k = 1; k < n / 2; ++k)
  {
    packed[size_t(2 * k)] = X[size_t(k)].real();
    packed[size_t(2 * k + 1)] = X[size_t(k)].imag();
  }
  return packed;
}

// Inverse direct DFT over the full Hermitian spectrum from the packed layout.
std::vector<double> InverseDFT(const std::vector<float>& packed, double s)
{
  const int32_t n = int32_t(packed.size());
  std::vector<double> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
  {
    // Bin n / 2 has the phase pi * i at sample i, so it adds with alternating sign; it and bin 0
    // have no conjugate partner and count once.
    double sum = packed[0] + packed[1] * ((i % 2) ? -1.0 : 1.0);
    for (int32_t k = 1; k < n / 2; ++k)
    {
      const std::complex<double> X(packed[size_t(2 * k)], packed[size_t(2 * k + 1)]);
      // Bin k and its mirror n - k are conjugates, so their imaginary parts cancel and the pair
      // adds up to twice the real part.
      sum += 2.0 * (X * std::polar(1.0, 2.0 * M_PI * double(k) * i / n)).real();
    }
    x[size_t(i)] = s * sum;
  }
  return x;
}

// Peak error over the peak magnitude of want, so one limit serves for spectra and samples of
// different size. want needs a nonzero value, and got at least as many entries as want.
double RelativeError(const std::vector<float>& got, const std::vector<double>& want)
{
  double err = 0, norm = 0;
  for (size_t i = 0; i < want.size(); ++i)
  {
    err = std::max(err, std::fabs(got[i] - want[i]));
    norm = std::max(norm, std::fabs(want[i]));
  }
  return err / norm;
}

class RFFTSmall : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>>
{
};

// Forward and inverse agree with the direct DFT, on aligned and misaligned arrays.
TEST_P(RFFTSmall, AgreesWithDirectDFT)
{
  DetectCpuFeatures();
  const auto [n, offset] = GetParam();
  for (bool normalise : {true, false})
  {
    const std::vector<float> x = Noise(n, uint32_t(n + offset));
    std::vector<float> storage(static_cast<size_t>(n + offset));
    // An offset of 1 starts the data one float, four bytes, into the storage.
    float* data = storage.data() + offset;
    std::copy(x.begin(), x.end(), data);

    RFFT fft(normalise);
    fft.SetSize(n);
    ASSERT_EQ(fft.GetSize(), n);
    fft.Forward(data);
    const std::vector<float> spectrum(data, data + n);
    EXPECT_LT(RelativeError(spectrum, PackedDFT(x)), 1e-5) << n;

    fft.Inverse(data);
    const std::vector<float> back(data, data + n);
    // The expected samples are computed from the spectrum RFFT itself produced, not from x, so the
    // forward transform's rounding does not count against the inverse.
    EXPECT_LT(RelativeError(back, InverseDFT(spectrum, normalise ? 1.0 / n : 1.0)), 1e-5) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RFFTSmall,
                         ::testing::Combine(::testing::Values(8, 16, 64), ::testing::Values(0, 1)));

TEST(RFFT, ImpulseAndConstantGiveTheirPackedSpectra)
{
  RFFT fft;
  fft.SetSize(8);
  float impulse[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  fft.Forward(impulse);
  // An impulse at index 0 gives 1 in each bin: slots 0 and 1 are bins 0 and 4, and the zeros are
  // the imaginary parts of bins 1 to 3. The constant sums to 8 in bin 0 and cancels elsewhere,
  // which also shows that the forward transform does not divide by n.
  const float impulseSpectrum[8] = {1, 1, 1, 0, 1, 0, 1, 0};
  float constant[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  fft.Forward(constant);
  const float constantSpectrum[8] = {8, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_NEAR(impulse[i], impulseSpectrum[i], 1e-6f) << i;
    EXPECT_NEAR(constant[i], constantSpectrum[i], 1e-6f) << i;
  }
}

class RFFTLarge : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(RFFTLarge, RoundTripsWithEveryScaling)
{
  DetectCpuFeatures();
  const int32_t n = GetParam();
  const std::vector<float> x = Noise(n, 7);
  struct Mode
  {
    bool normalise;
    float scale;
    double expectedFactor;
  };
  // What a forward and inverse pair multiplies the data by: 1 when normalised, n when not, and 0.5
  // when scale halves a normalised result. The error is taken after dividing by this factor, so
  // the same limit holds for all three; at n = 4096 the unnormalised data comes back 4096 times
  // larger.
  const Mode modes[] = {{true, 1.0f, 1.0}, {false, 1.0f, double(n)}, {true, 0.5f, 0.5}};
  for (const Mode& mode : modes)
  {
    std::vector<float> data = x;
    RFFT fft(mode.normalise);
    fft.scale = mode.scale;
    fft.SetSize(n);
    fft.Forward(data.data());
    fft.Inverse(data.data());
    double err = 0;
    for (size_t i = 0; i < x.size(); ++i)
      err = std::max(err, std::fabs(data[i] / mode.expectedFactor - x[i]));
    EXPECT_LT(err, 1e-5) << n << " normalise " << mode.normalise << " scale " << mode.scale;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RFFTLarge, ::testing::Values(4096, 262144));

TEST(RFFT, SetSizeKeepsTheSameSizeAndReleaseIsRepeatable)
{
  RFFT fft;
  EXPECT_EQ(fft.GetSize(), 0);
  fft.SetSize(1024);
  EXPECT_EQ(fft.GetOrder(), 10);
  // A copy takes over the size, and the source can then be resized and released on its own.
  RFFT copy(fft);
  EXPECT_EQ(copy.GetSize(), 1024);
  fft.SetSize(1024);
  EXPECT_EQ(fft.GetSize(), 1024);
  fft.SetSize(32);
  EXPECT_EQ(fft.GetSize(), 32);
  EXPECT_EQ(fft.GetOrder(), 5);
  fft.Release();
  fft.Release();
  EXPECT_EQ(fft.GetSize(), 0);
  float data[4] = {1, 2, 3, 4};
  // With no size set, Forward must leave the data alone. A four-point transform would have put the
  // sum 1 + 2 + 3 + 4 = 10 in the first slot.
  fft.Forward(data);
  EXPECT_EQ(data[0], 1.0f);
}

TEST(RFFT, KernelSpectrumIsTheBiasedTransformOfThePaddedKernel)
{
  struct Case
  {
    int32_t taps, n;
    void (*prepare)(const float*, float*, RFFT&);
  };
  const Case cases[] = {{513, 1024, PrepareKernelSpectrum513}, {2049, 4096, PrepareKernelSpectrum2049}};
  for (const Case& c : cases)
  {
    std::vector<float> kernel = Noise(c.taps, 3);
    // The fill of 42 makes a slot that the helper fails to write show up in the comparison.
    std::vector<float> spectrum(size_t(c.n), 42.0f);
    RFFT fft;
    // The RFFT goes in without a size; the helper has to set it to n.
    c.prepare(kernel.data(), spectrum.data(), fft);
    EXPECT_EQ(fft.GetSize(), c.n);
    std::vector<float> padded(size_t(c.n), 0.0f);
    std::copy(kernel.begin(), kernel.end(), padded.begin());
    RFFT reference;
    reference.SetSize(c.n);
    reference.Forward(padded.data());
    // The comparison is exact, so the bias must be added in float, as here. It changes only very
    // small values: a zero becomes 1e-15, while a value near 1 rounds back to itself.
    for (int32_t i = 0; i < c.n; ++i)
      ASSERT_EQ(spectrum[size_t(i)], padded[size_t(i)] + 1e-15f) << i;
  }
}

// The wrapper as it was: FFTW's real-to-complex plans run on aligned copies, with the layout and
// the scaling done by plain loops.
struct PlainTransform
{
  // n must be a power of two, since the plan is looked up by its log2. The spectrum takes n / 2 +
  // 1 complex bins, or n + 2 floats: 10 for n = 8. The two buffers belong to this object, while
  // the plan stays with the cache and is not freed here.
  explicit PlainTransform(int32_t n)
    : n(n), plan(RFFTWPlanCache::Get(int32_t(std::log2(n)))), real(RFFTWPlanCache::Allocate(size_t(n))),
      spectrum(RFFTWPlanCache::Allocate(size_t(n) + 2))
  {
  }
  ~PlainTransform()
  {
    RFFTWPlanCache::Free(real);
    RFFTWPlanCache::Free(spectrum);
  }
  std::vector<float> Forward(const float* x)
  {
    std::memcpy(real, x, sizeof(float) * size_t(n));
    RFFTWPlanCache::ExecuteForward(plan, real, spectrum);
    std::vector<float> packed(static_cast<size_t>(n));
    // FFTW keeps bin k at floats 2k and 2k + 1, so slots 2 to n - 1 agree in both layouts. Only
    // the real part of bin n / 2 moves, from float n to slot 1. For n = 2 the loop below has
    // nothing to copy.
    packed[0] = spectrum[0];
    if (n >= 2)
      packed[1] = spectrum[n];
    for (int32_t i = 2; i < n; ++i)
      packed[size_t(i)] = spectrum[i];
    return packed;
  }
  std::vector<float> Inverse(const float* packed, bool normalise, float scale)
  {
    const float s = normalise ? 1.0f / float(n) : 1.0f;
    spectrum[0] = packed[0] * s;
    // The packed layout has no room for the imaginary parts of bins 0 and n / 2, and the buffer
    // still holds an earlier transform's values, so both are cleared before the plan runs.
    spectrum[1] = 0.0f;
    if (n >= 2)
    {
      spectrum[n] = packed[1] * s;
      spectrum[n + 1] = 0.0f;
    }
    for (int32_t i = 2; i < n; ++i)
      spectrum[i] = packed[i] * s;
    RFFTWPlanCache::ExecuteInverse(plan, spectrum, real);
    std::vector<float> x(real, real + n);
    if (scale != 1.0f)
      for (float& v : x)
        v *= scale;
    return x;
  }
  int32_t n;
  const RFFTWPlan* plan;
  float* real;
  float* spectrum;
};

// Largest difference over the largest magnitude of want.
double RelativeDifference(const float* got, const std::vector<float>& want)
{
  double difference = 0, norm = 0;
  for (size_t i = 0; i < want.size(); ++i)
  {
    difference = std::max(difference, double(std::fabs(got[i] - want[i])));
    norm = std::max(norm, double(std::fabs(want[i])));
  }
  return difference / norm;
}

std::vector<int32_t> EverySizeUpTo65536And262144()
{
  std::vector<int32_t> sizes;
  for (int32_t n = 2; n <= 65536; n *= 2)
    sizes.push_back(n);
  sizes.push_back(262144);
  return sizes;
}

// Random data for every size up to 2^16 and 2^18, on arrays aligned for the plans (transformed
// straight from the caller's array) and not (through the staging copy), every scaling: the
// half-size transform with its split pass agrees with the real-to-complex plan within single
// precision rounding, forward and inverse (each lies within about 5e-7 of the exact transform
// relative to its largest value at 2^18).
TEST(RFFT, AgreesWithTheRealPlanRunByPlainLoops)
{
  DetectCpuFeatures();
  for (const int32_t n : EverySizeUpTo65536And262144())
  {
    PlainTransform plain(n);
    const std::vector<float> x = Noise(n, uint32_t(n));
    // One float more than n, so that the data still fits when it starts at offset 1.
    float* aligned = RFFTWPlanCache::Allocate(size_t(n) + 1);
    for (const int32_t offset : {0, 1})
    {
      float* data = aligned + offset;
      for (const bool normalise : {true, false})
        for (const float scale : {1.0f, 0.75f})
        {
          SCOPED_TRACE(testing::Message() << "n " << n << " offset " << offset << " normalise "
                                          << normalise << " scale " << scale);
          RFFT fft(normalise);
          fft.scale = scale;
          fft.SetSize(n);
          std::memcpy(data, x.data(), sizeof(float) * size_t(n));
          fft.Forward(data);
          const std::vector<float> spectrum = plain.Forward(x.data());
          // The reference knows nothing of normalise or scale, so this also requires that neither
          // setting affects the forward transform.
          EXPECT_LT(RelativeDifference(data, spectrum), 2e-6);
          // Both inverses from the same spectrum.
          std::memcpy(data, spectrum.data(), sizeof(float) * size_t(n));
          fft.Inverse(data);
          EXPECT_LT(RelativeDifference(data, plain.Inverse(spectrum.data(), normalise, scale)), 2e-6);
        }
    }
    RFFTWPlanCache::Free(aligned);
  }
}

// Both ways (forward, inverse with every scaling) give the same bits with the vector pass and
// the scalar loop, and on arrays aligned for the plans and not.
TEST(RFFT, VectorPassAndStagingChangeNoBit)
{
  DetectCpuFeatures();
  const RCpuFeatureFlags saved = CpuFeatures;
  for (const int32_t n : EverySizeUpTo65536And262144())
  {
    const std::vector<float> x = Noise(n, uint32_t(n) + 1);
    float* aligned = RFFTWPlanCache::Allocate(size_t(n) + 1);
    for (const bool normalise : {true, false})
      for (const float scale : {1.0f, 0.75f})
      {
        SCOPED_TRACE(testing::Message() << "n " << n << " normalise " << normalise << " scale " << scale);
        RFFT fft(normalise);
        fft.scale = scale;
        fft.SetSize(n);
        std::vector<float> reference;
        for (const bool vector : {false, true})
          for (const int32_t offset : {0, 1})
          {
            // Where the machine has no SSE, saved.hasSSE is 0 as well and both rounds run the
            // scalar loop.
            CpuFeatures.hasSSE = vector ? saved.hasSSE : 0;
            float* data = aligned + offset;
            std::memcpy(data, x.data(), sizeof(float) * size_t(n));
            fft.Forward(data);
            std::vector<float> result(data, data + n);
            fft.Inverse(data);
            // The result holds the spectrum followed by the inverse's output, 2n floats, so one
            // comparison covers both directions.
            result.insert(result.end(), data, data + n);
            // The first round, scalar on the aligned array, becomes the reference for the other
            // three. memcmp also tells 0 from -0, which == would not.
            if (reference.empty())
              reference = result;
            else
              ASSERT_EQ(std::memcmp(result.data(), reference.data(), sizeof(float) * reference.size()), 0)
                  << "vector " << vector << " offset " << offset;
          }
      }
    RFFTWPlanCache::Free(aligned);
  }
  CpuFeatures = saved;
}

// Once sized, transforms and a SetSize to the same size allocate nothing, on arrays aligned for
// the plans and not.
TEST(RFFT, TransformsAllocateNothingOnceSized)
{
  DetectCpuFeatures();
  for (const int32_t n : {8, 4096, 262144})
  {
    RFFT fft;
    fft.SetSize(n);
    float* aligned = RFFTWPlanCache::Allocate(size_t(n) + 1);
    const std::vector<float> x = Noise(n, 11);
    for (const int32_t offset : {0, 1})
    {
      float* data = aligned + offset;
      std::memcpy(data, x.data(), sizeof(float) * size_t(n));
      // Counting starts after the first SetSize, the noise and the array, so only the three calls
      // below can add to it.
      AllocationCounter::Start();
      fft.SetSize(n);
      fft.Forward(data);
      fft.Inverse(data);
      EXPECT_EQ(AllocationCounter::Stop(), 0) << "n " << n << " offset " << offset;
    }
    RFFTWPlanCache::Free(aligned);
  }
}

} // namespace
