find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
target_link_libraries(${name} PUBLIC PkgConfig::FFTW3F)
# The X11 presenter: xcb with its shared-memory and shape extensions, xkbcommon for the keyboard map.
pkg_check_modules(X11PRESENTER REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-shape xcb-xkb xkbcommon xkbcommon-x11)
target_link_libraries(${name} PUBLIC PkgConfig::X11PRESENTER)
