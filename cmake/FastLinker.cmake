# Links with mold, else lld, where the compiler can use one (tools/install-deps.sh installs
# both); the system's linker otherwise. KELVANE_LINKER names one ("bfd", "gold", "lld",
# "mold") or "default" for the compiler's own choice.
set(KELVANE_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: mold, else lld, else the default)")
include(CheckCXXSourceCompiles)

function(kelvane_linker_works linker result)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${linker})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("int main() { return 0; }" ${result})
  set(${result} ${${result}} PARENT_SCOPE)
endfunction()

# mold 1.10 aborts on the sanitizer builds' plug-in library, which lld links: those builds try
# lld first.
set(kelvane_linker_candidates mold lld)
if(KELVANE_SANITIZE OR KELVANE_TSAN)
  set(kelvane_linker_candidates lld mold)
endif()
if(KELVANE_LINKER STREQUAL "")
  foreach(candidate IN LISTS kelvane_linker_candidates)
    kelvane_linker_works(${candidate} KELVANE_LINKER_${candidate}_WORKS)
    if(KELVANE_LINKER_${candidate}_WORKS)
      set(kelvane_linker ${candidate})
      break()
    endif()
  endforeach()
elseif(NOT KELVANE_LINKER STREQUAL "default")
  set(kelvane_linker ${KELVANE_LINKER})
endif()
if(kelvane_linker)
  message(STATUS "Linking with ${kelvane_linker}")
  add_link_options(-fuse-ld=${kelvane_linker})
endif()
