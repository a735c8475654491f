# spoolwane_add_man_page(TARGET DESCRIPTION): the tool's manual page, made
# from its --help by help2man so the two never disagree, built with the tool
# and installed beside it. The page's path is left in the cache variable
# <TARGET>_MAN_PAGE (empty without help2man) for the tests and scripts.
function(spoolwane_add_man_page target description)
  find_program(HELP2MAN_EXECUTABLE help2man)
  if(NOT HELP2MAN_EXECUTABLE)
    message(WARNING "help2man not found (scripts/install-deps.sh installs it): no manual page for ${target}")
    set(${target}_MAN_PAGE "" CACHE INTERNAL "")
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  set(${target}_MAN_PAGE ${page} CACHE INTERNAL "")
  add_custom_command(OUTPUT ${page}
    COMMAND ${HELP2MAN_EXECUTABLE} --no-info --section 1 --name "${description}" --output ${page} $<TARGET_FILE:${target}>
    DEPENDS ${target}
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION share/man/man1)
endfunction()
