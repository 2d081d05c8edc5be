# The constant of the submission check value, shared with the maker's server; the
# repository holds none, a release build sets it.
set(KELVANE_SUBMISSION_CHECK_CONSTANT 0 CACHE STRING "Constant of the submission check value")
target_compile_definitions(${name} PRIVATE KELVANE_SUBMISSION_CHECK_CONSTANT=${KELVANE_SUBMISSION_CHECK_CONSTANT})
