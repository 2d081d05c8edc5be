// The textured style "Default" with its fonts, carried inside the library as the built-in style.

#include "entry/RBuiltInStyleData.h"

#include "styles/base/RBuiltInStyle.h"

#ifdef KELVANE_BUILT_IN_STYLE
// The generated definition file's bytes, between two labels.
__asm__(".section .rodata.kelvane_built_in_style,\"a\"\n"
        ".balign 16\n"
        ".globl kelvane_built_in_style_begin\n"
        ".hidden kelvane_built_in_style_begin\n"
        ".globl kelvane_built_in_style_end\n"
        ".hidden kelvane_built_in_style_end\n"
        "kelvane_built_in_style_begin:\n"
        ".incbin \"" KELVANE_BUILT_IN_STYLE "\"\n"
        "kelvane_built_in_style_end:\n"
        ".previous\n");

// Hidden, so that they are reached directly rather than through the global offset table.
extern "C" __attribute__((visibility("hidden"))) const uint8_t kelvane_built_in_style_begin[] __asm__(
    "kelvane_built_in_style_begin");
extern "C" __attribute__((visibility("hidden"))) const uint8_t kelvane_built_in_style_end[] __asm__(
    "kelvane_built_in_style_end");

void RRegisterBuiltInStyleData()
{
  RBuiltInStyle::Register(kelvane_built_in_style_begin,
                          int32_t(kelvane_built_in_style_end - kelvane_built_in_style_begin));
}
#else
// A build without the style generator carries none.
void RRegisterBuiltInStyleData()
{
  RBuiltInStyle::Register(nullptr, 0);
}
#endif
