# tirel_add_program(name source.tl [more sources…] [INCLUDE dir…]): the
# program `name` compiled by tirelc from its main module (the first source;
# the others are the modules it imports, listed so that a change rebuilds
# it), linked with libtirel.so.  Modules it imports are looked for beside
# the main module, then in each INCLUDE directory (tirelc's -I).  Built with
# the build, once per build directory, as <binary dir>/<name>.tirel/<name>
# (the generated C++ beside it); the target's property TIREL_PROGRAM names
# the file.
function(tirel_add_program name main_source)
  cmake_parse_arguments(PROGRAM "" "" "INCLUDE" ${ARGN})
  get_filename_component(main_source ${main_source} ABSOLUTE)
  set(sources ${main_source})
  foreach(s ${PROGRAM_UNPARSED_ARGUMENTS})
    get_filename_component(s ${s} ABSOLUTE)
    list(APPEND sources ${s})
  endforeach()
  set(include_options)
  foreach(dir ${PROGRAM_INCLUDE})
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND include_options -I ${dir})
  endforeach()
  set(optimisation)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(optimisation -O3)
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel/${name})
  get_filename_component(module ${main_source} NAME_WE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND $<TARGET_FILE:tirelc> --build-dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel ${include_options} ${optimisation}
            ${main_source} -o ${output}
    DEPENDS tirelc tirel ${sources}
    DEPFILE ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel/${module}.d
    COMMENT "tirelc ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES TIREL_PROGRAM ${output})
endfunction()
