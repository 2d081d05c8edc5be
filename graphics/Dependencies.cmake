find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
target_link_libraries(${name} PUBLIC PNG::PNG Freetype::Freetype)
