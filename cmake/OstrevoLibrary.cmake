# One static library per layer folder, made of every source below it. The target is named
# after the folder. A folder without sources yet defines no target; dependants skip it.
# Each layer's folder and the layers it stands on are kept for the layering check.
set_property(GLOBAL PROPERTY OSTREVO_LAYERS "")
set_property(GLOBAL PROPERTY OSTREVO_LAYER_TABLE "")

function(ostrevo_layer_table_entry folder)
  string(REPLACE ";" " " below "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY OSTREVO_LAYER_TABLE "${folder}: ${below}")
endfunction()

function(ostrevo_layer folder)
  ostrevo_layer_table_entry(${folder} ${ARGN})
  set(name ${folder})
  set(dir ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  if(EXISTS ${dir}/Dependencies.cmake)
    include(${dir}/Dependencies.cmake)
  endif()
  set_property(GLOBAL APPEND PROPERTY OSTREVO_LAYERS ${name})
endfunction()

# Writes the layer table ("folder: layers below it" a line) for tools/check-layers.py.
function(ostrevo_write_layer_table path)
  get_property(table GLOBAL PROPERTY OSTREVO_LAYER_TABLE)
  string(REPLACE ";" "\n" text "${table}")
  file(WRITE ${path} "${text}\n")
endfunction()
