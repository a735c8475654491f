# Sanitizer flavours of the build. Each one instruments everything that is
# compiled, JUCE included, so a report points into real code paths rather
# than at the boundary of an uninstrumented library. Use a separate build
# directory per flavour; they are meant for clang.
#
#   SPOOLWANE_TSAN      -fsanitize=thread for the concurrency stress test
#   SPOOLWANE_FUZZERS   libFuzzer + AddressSanitizer + UndefinedBehaviorSanitizer
#                       and the fuzz targets under tests/fuzz

option(SPOOLWANE_TSAN "Instrument the build with ThreadSanitizer" OFF)
option(SPOOLWANE_FUZZERS "Build the libFuzzer targets with ASan and UBSan" OFF)

if(SPOOLWANE_TSAN AND SPOOLWANE_FUZZERS)
  message(FATAL_ERROR "SPOOLWANE_TSAN and SPOOLWANE_FUZZERS need separate build directories")
endif()

if((SPOOLWANE_TSAN OR SPOOLWANE_FUZZERS) AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "Sanitizer builds need clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
endif()

# Line tables are enough for symbolised reports and cost far less build time
# than full debug info.
if(SPOOLWANE_TSAN)
  add_compile_options(-fsanitize=thread -gline-tables-only -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(SPOOLWANE_FUZZERS)
  # Everything gets coverage feedback (fuzzer-no-link); only the fuzz targets
  # link libFuzzer's main. UB aborts so the fuzzer records the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fsanitize-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/ubsan.ignorelist
                      -gline-tables-only -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(SPOOLWANE_FUZZER_LINK_OPTIONS -fsanitize=fuzzer)
endif()
