#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Reference images of 32-bit BGRA pixels kept as binary PAM files (RGB_ALPHA, 8 bits).
bool WriteGoldenImage(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
bool ReadGoldenImage(const std::string& path, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels);

// Compares the pixels with the reference at path; with KELVANE_UPDATE_GOLDEN=1 in the
// environment the reference is written instead. Fails on any pixel whose channels differ
// from the reference by more than the tolerance (0: any difference).
::testing::AssertionResult MatchesGoldenImage(const std::string& path, int32_t width, int32_t height,
                                              const std::vector<uint32_t>& pixels, int32_t tolerance = 0);
