# Our own code is held to these; JUCE's and third-party code is not.
add_library(spoolwane_warnings INTERFACE)
target_compile_options(spoolwane_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
