# Image sniffing, header limits and page decoding of the engine library, as a
# library of its own so that the fuzz build (which leaves out the engine) can link
# it too. Included once, from ocr/engine or from fuzz.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEPTONICA REQUIRED IMPORTED_TARGET lept)
pkg_check_modules(ZIDIR_LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)

set(zidir_dir ${CMAKE_SOURCE_DIR}/ocr/engine)
add_library(zidir_image STATIC
  ${zidir_dir}/ImageFile.cpp
  ${zidir_dir}/ImageHeaderProbe.cpp
  ${zidir_dir}/TiffPageJpeg.cpp
  ${zidir_dir}/Status.cpp)
target_include_directories(zidir_image PUBLIC ${zidir_dir} ${CMAKE_SOURCE_DIR}/ocr)
target_link_libraries(zidir_image PUBLIC PkgConfig::LEPTONICA PRIVATE PkgConfig::ZIDIR_LIBTIFF
                                                                      vandrel_flags)
set_target_properties(zidir_image PROPERTIES
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON)
