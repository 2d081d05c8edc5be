#pragma once

#include <cstddef>

// Fills data with bytes from the operating system's cryptographically strong generator
// (getrandom, else /dev/urandom); throws RException (code 0) when neither delivers.
// [any thread]
void RFillSystemRandom(void* data, size_t size);
