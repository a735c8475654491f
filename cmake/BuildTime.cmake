# Our UI, framework and tool files are small, and each one pays for loading
# the 270 MB precompiled JUCE header and for generating JUCE's inline code
# again: compiled in batches, a fresh build does that once per batch. Batches
# stay small so a change to one file still rebuilds only a few of its
# neighbours. SPOOLWANE_UNITY_BUILD=OFF compiles file by file, to check that
# every file includes what it uses.
option(SPOOLWANE_UNITY_BUILD "Compile our JUCE-side files in small batches" ON)

function(spoolwane_unity_build target)
  if(SPOOLWANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# JUCE's modules away from the audio path (windows and painting, files and
# values, audio devices and files for the standalone app and the renderer)
# are compiled at -O2, as Debian compiles its packages: a quarter less compile
# time for code whose speed nobody hears. The modules the audio runs through
# (audio_basics, audio_processors, the plug-in wrappers' process calls) keep
# the Release build's -O3. Source properties, so this comes after the flags
# JUCE's recommended configuration adds; call it in the folder of the target
# that compiles the modules. Sanitizer builds keep their own level.
function(spoolwane_juce_gui_modules_at_o2)
  if(SPOOLWANE_SANITIZER_FLAVOURS GREATER 0)
    return()
  endif()
  set(modules juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_formats juce_audio_devices juce_audio_utils)
  set(files)
  foreach(module IN LISTS modules)
    file(GLOB module_files ${JUCE_MODULES_DIR}/${module}/*.cpp)
    list(APPEND files ${module_files})
  endforeach()
  list(APPEND files
    ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_Standalone.cpp
    ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_utils.cpp)
  set_property(SOURCE ${files} APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-O2>)
endfunction()

# A target reusing the shared code's precompiled JUCE header
# (source/SharedCodePrefix.h) must compile with the symbol visibility it was
# made with: clang refuses the header otherwise (gcc lets it pass).
function(spoolwane_reuse_shared_pch target)
  foreach(property CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN)
    get_target_property(value Spoolwane ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_target_properties(${target} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  target_precompile_headers(${target} REUSE_FROM Spoolwane)
endfunction()
