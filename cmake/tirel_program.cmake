# tirel_add_program(name source.tl [more sources…]): the program `name`
# compiled by tirelc from its main module (the first source; the others are
# the modules it imports, listed so that a change rebuilds it), linked with
# libtirel.so.  Built with the build, once per build directory, as
# <binary dir>/<name>.tirel/<name> (the generated C++ beside it); the
# target's property TIREL_PROGRAM names the file.
function(tirel_add_program name main_source)
  get_filename_component(main_source ${main_source} ABSOLUTE)
  set(sources ${main_source})
  foreach(s ${ARGN})
    get_filename_component(s ${s} ABSOLUTE)
    list(APPEND sources ${s})
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel/${name})
  get_filename_component(module ${main_source} NAME_WE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND $<TARGET_FILE:tirelc> --build-dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel ${main_source} -o ${output}
    DEPENDS tirelc tirel ${sources}
    DEPFILE ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel/${module}.d
    COMMENT "tirelc ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES TIREL_PROGRAM ${output})
endfunction()
