# JUCE's JPEG and PNG loaders for the Windows cross-build: static libjpeg-turbo
# and libpng from SPOOLWANE_WINDOWS_DEPS (see scripts/build-windows.sh), MinGW's
# zlib.
set(SPOOLWANE_WINDOWS_DEPS "" CACHE PATH "Prefix holding the Windows builds of libjpeg and libpng")
if(NOT EXISTS "${SPOOLWANE_WINDOWS_DEPS}/include/jpeglib.h")
  message(FATAL_ERROR "SPOOLWANE_WINDOWS_DEPS must name the prefix scripts/build-windows.sh builds")
endif()

# libjpeg declares `boolean` as int unless told otherwise, while Windows'
# rpcndr.h declares it as unsigned char, which is also what libjpeg itself uses
# when built for Windows. Declaring it first makes both agree.
set(jpeg_forward "${CMAKE_BINARY_DIR}/windows-include")
file(WRITE "${jpeg_forward}/jpeglib.h"
  "typedef unsigned char boolean;\n#define HAVE_BOOLEAN\n#include_next <jpeglib.h>\n")

target_include_directories(spoolwane_system_codecs SYSTEM INTERFACE
  "${jpeg_forward}"
  "${SPOOLWANE_WINDOWS_DEPS}/include"
)
target_link_libraries(spoolwane_system_codecs INTERFACE
  "${SPOOLWANE_WINDOWS_DEPS}/lib/libpng16.a"
  "${SPOOLWANE_WINDOWS_DEPS}/lib/libjpeg.a"
  "${CMAKE_FIND_ROOT_PATH}/lib/libz.a"
)
