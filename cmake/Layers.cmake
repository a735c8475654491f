# A layer's include root holds a link to its own source folder and nothing
# else, so a header of a layer above it is not on its path at all: the wrong
# include fails to build instead of relying on convention. `folder` is under
# source/ and is included as "<folder>/...".
function(spoolwane_layer_root target scope folder)
  set(root "${PROJECT_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/source/${folder}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()
