# The plug-in: one shared library over every layer that exports only the host entries.
file(GLOB kelvane_entry_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugin/entry/*.cpp)
get_property(kelvane_layers GLOBAL PROPERTY OSTREVO_LAYERS)
set(kelvane_exports ${PROJECT_SOURCE_DIR}/plugin/entry/Exports.map)

add_library(kelvane SHARED ${kelvane_entry_sources})
target_include_directories(kelvane PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(kelvane PRIVATE ${kelvane_layers})
target_link_options(kelvane PRIVATE -Wl,--version-script=${kelvane_exports} -Wl,--no-undefined)
set_target_properties(kelvane PROPERTIES OUTPUT_NAME RKelvane PREFIX "" LINK_DEPENDS ${kelvane_exports})
