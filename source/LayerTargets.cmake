# The layers below the product, each an object library whose objects the
# shared code `Spoolwane` links, so the JUCE modules are still compiled once,
# there. Each links only what it may use, and sees only those headers:
#   spoolwane_ui -> halden -> pq -> JUCE
#   spoolwane_ui -> the product's processor headers (spoolwane/, the engine)
#   halden -> xorshift;  spoolwane_engine -> xorshift
# tests/layers proves that an include against the direction fails.

# JUCE exactly as the shared code compiles it (the same definitions, so the
# same class layouts), without the modules' sources and without source/ or any
# layer's root: those come only from what a layer links.
string(REGEX REPLACE "([.+])" "\\\\\\1" spoolwane_source_pattern "${PROJECT_SOURCE_DIR}/source")
string(REGEX REPLACE "([.+])" "\\\\\\1" spoolwane_layers_pattern "${PROJECT_BINARY_DIR}/layers")
add_library(spoolwane_layer_juce INTERFACE)
target_compile_definitions(spoolwane_layer_juce INTERFACE $<TARGET_PROPERTY:Spoolwane,COMPILE_DEFINITIONS>)
target_include_directories(spoolwane_layer_juce INTERFACE
  "$<FILTER:$<TARGET_PROPERTY:Spoolwane,INCLUDE_DIRECTORIES>,EXCLUDE,^(${spoolwane_source_pattern}|${spoolwane_layers_pattern})>")
target_link_libraries(spoolwane_layer_juce INTERFACE juce::juce_recommended_config_flags)

function(spoolwane_add_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
  add_library(${target} OBJECT ${sources})
  spoolwane_layer_root(${target} PUBLIC ${folder})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  spoolwane_unity_build(${target})
endfunction()

# The maker's UI library: JUCE and its own compiled-in typefaces and pictures.
spoolwane_add_layer(pq pq ${CMAKE_CURRENT_SOURCE_DIR}/pq/*.cpp)
target_link_libraries(pq PRIVATE pq_resources)

# The plug-in framework, its processor and its editor parts.
spoolwane_add_layer(halden halden ${CMAKE_CURRENT_SOURCE_DIR}/halden/*.cpp)
target_link_libraries(halden PUBLIC pq xorshift)

# The product's editor. It shows the product's processor, whose headers it
# sees; the processor's sources stay in the shared code.
spoolwane_add_layer(spoolwane_ui spoolwane_ui ${CMAKE_CURRENT_SOURCE_DIR}/spoolwane_ui/*.cpp)
spoolwane_layer_root(spoolwane_ui PRIVATE spoolwane)
target_link_libraries(spoolwane_ui PUBLIC halden pq PRIVATE spoolwane_engine)

# Linked last: CMake visits each layer's include root once per evaluation, so
# the layers a target links must be reached before the shared code's list
# (which lists them too and is filtered) or their roots would be dropped.
foreach(layer IN ITEMS pq halden spoolwane_ui)
  target_link_libraries(${layer} PRIVATE spoolwane_layer_juce)
endforeach()

# JUCE's module headers are most of each layer file's compile time: parsed
# once for all three layers (they compile with the same definitions and
# options), as the shared code does for its own files.
target_precompile_headers(pq PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${CMAKE_CURRENT_SOURCE_DIR}/SharedCodePrefix.h>)
target_precompile_headers(halden REUSE_FROM pq)
target_precompile_headers(spoolwane_ui REUSE_FROM pq)
