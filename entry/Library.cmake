# The plug-in: one shared library over every layer that exports only the host entries.
file(GLOB kelvane_entry_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/entry/*.cpp)
get_property(kelvane_layers GLOBAL PROPERTY OSTREVO_LAYERS)
set(kelvane_exports ${PROJECT_SOURCE_DIR}/entry/Exports.map)

add_library(kelvane SHARED ${kelvane_entry_sources})
target_include_directories(kelvane PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(kelvane PRIVATE ${kelvane_layers})
target_link_options(kelvane PRIVATE -Wl,--version-script=${kelvane_exports} -Wl,--no-undefined)
set_target_properties(kelvane PROPERTIES OUTPUT_NAME RKelvane PREFIX "" LINK_DEPENDS ${kelvane_exports})

# The VST 3 bundle beside the library: RKelvane.vst3/Contents/x86_64-linux/RKelvane.so.
set(kelvane_vst3_bundle ${CMAKE_CURRENT_BINARY_DIR}/RKelvane.vst3)
add_custom_command(TARGET kelvane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kelvane_vst3_bundle}/Contents/x86_64-linux
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:kelvane> ${kelvane_vst3_bundle}/Contents/x86_64-linux/RKelvane.so
  VERBATIM)
