# Sanitizer flavours of the build. Each one instruments everything that is
# compiled, JUCE included, so a report points into real code paths rather
# than at the boundary of an uninstrumented library. Use a separate build
# directory per flavour; they are meant for clang.
#
#   SPOOLWANE_TSAN      -fsanitize=thread for the concurrency stress test
#   SPOOLWANE_FUZZERS   libFuzzer + AddressSanitizer + UndefinedBehaviorSanitizer
#                       and the fuzz targets under tests/fuzz
#   SPOOLWANE_ASAN      AddressSanitizer (with LeakSanitizer) + UndefinedBehavior-
#                       Sanitizer for the whole product and test suite
#
# SPOOLWANE_ASAN and SPOOLWANE_FUZZERS together make one tree for both: the
# suite's ASan build, with coverage feedback everywhere and the fuzz targets
# too, so CI compiles JUCE with ASan once rather than twice.

option(SPOOLWANE_TSAN "Instrument the build with ThreadSanitizer" OFF)
option(SPOOLWANE_FUZZERS "Build the libFuzzer targets with ASan and UBSan" OFF)
option(SPOOLWANE_ASAN "Instrument the build and its tests with ASan and UBSan" OFF)

set(SPOOLWANE_SANITIZER_FLAVOURS 0)
foreach(flavour SPOOLWANE_TSAN SPOOLWANE_FUZZERS SPOOLWANE_ASAN)
  if(${flavour})
    math(EXPR SPOOLWANE_SANITIZER_FLAVOURS "${SPOOLWANE_SANITIZER_FLAVOURS} + 1")
  endif()
endforeach()
if(SPOOLWANE_TSAN AND SPOOLWANE_SANITIZER_FLAVOURS GREATER 1)
  message(FATAL_ERROR "SPOOLWANE_TSAN needs a build directory of its own")
endif()

if(SPOOLWANE_SANITIZER_FLAVOURS GREATER 0 AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "Sanitizer builds need clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
endif()

# Line tables are enough for symbolised reports and cost far less build time
# than full debug info.
if(SPOOLWANE_TSAN)
  add_compile_options(-fsanitize=thread -gline-tables-only -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(SPOOLWANE_FUZZERS AND NOT SPOOLWANE_ASAN)
  # Everything gets coverage feedback (fuzzer-no-link); only the fuzz targets
  # link libFuzzer's main. UB aborts so the fuzzer records the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fsanitize-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/ubsan.ignorelist
                      -gline-tables-only -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(SPOOLWANE_FUZZER_LINK_OPTIONS -fsanitize=fuzzer)
endif()

if(SPOOLWANE_ASAN)
  # -O1 keeps the whole suite's build and run within CI's time while the
  # reports keep their frames. UB aborts the test that hit it. The plug-in
  # bundles get the runtime from the process that loads them: our own test
  # executables link it, foreign hosts have it preloaded (tests/hosts).
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fsanitize-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/ubsan.ignorelist
                      -O1 -gline-tables-only -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
  # JUCE's recommended flags add -O3 after ours for Release.
  set_property(TARGET juce_recommended_config_flags PROPERTY INTERFACE_COMPILE_OPTIONS "")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE SPOOLWANE_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(SPOOLWANE_FUZZERS)
    # The sanitizer runtime answers the coverage hooks in everything that is
    # not a fuzz target, plug-in bundles in foreign hosts included.
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(SPOOLWANE_FUZZER_LINK_OPTIONS -fsanitize=fuzzer)
  endif()
endif()
