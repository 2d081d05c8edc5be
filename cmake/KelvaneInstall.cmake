# "cmake --install": for the current user by default, the folders found at install time:
# RKelvane.so in ~/.vst, the bundle in ~/.vst3, "rstyle.rrf" beside each library and the
# textured styles in the maker's per-user data folder ($XDG_DATA_HOME, else ~/.local/share,
# then Ostrevo/RTexturedStyles). With KELVANE_INSTALL_SYSTEM: <prefix>/lib/vst,
# <prefix>/lib/vst3 and <prefix>/share/Ostrevo/RTexturedStyles. DESTDIR is honoured.
# The install script also takes -DKELVANE_INSTALL_SYSTEM=ON|OFF when run with cmake -P.
option(KELVANE_INSTALL_SYSTEM "Install for every user under the prefix instead of the current user's folders" OFF)

install(CODE "
if(NOT DEFINED KELVANE_INSTALL_SYSTEM)
  set(KELVANE_INSTALL_SYSTEM ${KELVANE_INSTALL_SYSTEM})
endif()
if(KELVANE_INSTALL_SYSTEM)
  set(vst2_folder \"\${CMAKE_INSTALL_PREFIX}/lib/vst\")
  set(vst3_folder \"\${CMAKE_INSTALL_PREFIX}/lib/vst3\")
  set(styles_folder \"\${CMAKE_INSTALL_PREFIX}/share/Ostrevo/RTexturedStyles\")
else()
  if(\"\$ENV{HOME}\" STREQUAL \"\")
    message(FATAL_ERROR \"HOME is not set: cannot install for the current user (KELVANE_INSTALL_SYSTEM installs for every user)\")
  endif()
  set(vst2_folder \"\$ENV{HOME}/.vst\")
  set(vst3_folder \"\$ENV{HOME}/.vst3\")
  if(\"\$ENV{XDG_DATA_HOME}\" MATCHES \"^/\")
    set(styles_folder \"\$ENV{XDG_DATA_HOME}/Ostrevo/RTexturedStyles\")
  else()
    set(styles_folder \"\$ENV{HOME}/.local/share/Ostrevo/RTexturedStyles\")
  endif()
endif()
set(bundle_folder \"\${vst3_folder}/RKelvane.vst3/Contents/x86_64-linux\")
file(INSTALL DESTINATION \"\${vst2_folder}\" TYPE SHARED_LIBRARY FILES \"$<TARGET_FILE:kelvane>\")
file(INSTALL DESTINATION \"\${vst2_folder}\" TYPE FILE FILES \"${KELVANE_STYLE_DEFINITION}\")
file(INSTALL DESTINATION \"\${bundle_folder}\" TYPE SHARED_LIBRARY FILES \"$<TARGET_FILE:kelvane>\")
file(INSTALL DESTINATION \"\${bundle_folder}\" TYPE FILE FILES \"${KELVANE_STYLE_DEFINITION}\")
file(GLOB textured_styles \"${KELVANE_TEXTURED_STYLES}/*.rrf\")
file(INSTALL DESTINATION \"\${styles_folder}\" TYPE FILE FILES \${textured_styles})
")

# The plug-in looks for the textured styles in the data folder of the prefix it is installed
# to, beside those of $XDG_DATA_DIRS and the one of the prefix its library lies in.
if(TARGET editor)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/editor/common/ROstrevoAudioEffectPlugin.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS "KELVANE_INSTALL_DATA_FOLDER=\"${CMAKE_INSTALL_PREFIX}/share\"")
endif()
