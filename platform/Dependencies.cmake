find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
# FFTW's planner lock (fftwf_make_planner_thread_safe) lives in its threads library.
find_library(FFTW3F_THREADS_LIBRARY fftw3f_threads REQUIRED)
target_link_libraries(${name} PUBLIC ${FFTW3F_THREADS_LIBRARY} PkgConfig::FFTW3F)
# The X11 presenter: xcb with its shared-memory and shape extensions, xkbcommon for the keyboard map.
pkg_check_modules(X11PRESENTER REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-shape xcb-xkb xkbcommon xkbcommon-x11)
target_link_libraries(${name} PUBLIC PkgConfig::X11PRESENTER)
