# tirelc_options(var dir…): tirelc's options for this build: -I for each
# directory, -O3 in a Release build.
function(tirelc_options var)
  set(options)
  foreach(dir ${ARGN})
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND options -I ${dir})
  endforeach()
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    list(APPEND options -O3)
  endif()
  set(${var} ${options} PARENT_SCOPE)
endfunction()

# tirel_add_program(name source.tl [more sources…] [INCLUDE dir…] [MODULE target]):
# the program `name` compiled by tirelc from its main module (the first
# source; the others are the modules it imports, listed so that a change
# rebuilds it), linked with libtirel.so.  Modules it imports are looked for
# beside the main module, then in each INCLUDE directory (tirelc's -I).
# Built with the build, once per build directory, as
# <binary dir>/<name>.tirel/<name> (the generated C++ and the objects of the
# source modules it imports beside it); the target's property
# TIREL_PROGRAM names the file.
#
# MODULE names a module built by tirel_add_module: the program is built in
# that module's directory, after it, so it links the module's object
# instead of compiling the module again.
function(tirel_add_program name main_source)
  cmake_parse_arguments(PROGRAM "" "MODULE" "INCLUDE" ${ARGN})
  get_filename_component(main_source ${main_source} ABSOLUTE)
  set(sources ${main_source})
  foreach(s ${PROGRAM_UNPARSED_ARGUMENTS})
    get_filename_component(s ${s} ABSOLUTE)
    list(APPEND sources ${s})
  endforeach()
  tirelc_options(options ${PROGRAM_INCLUDE})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel/${name})
  set(build_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.tirel)
  if(PROGRAM_MODULE)
    get_target_property(build_dir ${PROGRAM_MODULE} TIREL_MODULE_DIR)
    get_target_property(module_stamp ${PROGRAM_MODULE} TIREL_MODULE_STAMP)
    list(APPEND sources ${module_stamp})
  endif()
  get_filename_component(module ${main_source} NAME_WE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND $<TARGET_FILE:tirelc> --build-dir ${build_dir} ${options}
            ${main_source} -o ${output}
    DEPENDS tirelc tirel ${sources}
    DEPFILE ${build_dir}/${module}.d
    COMMENT "tirelc ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES TIREL_PROGRAM ${output})
endfunction()

# tirel_add_module(target source.tl [INCLUDE dir…]): the module compiled by
# itself (tirelc -c) into <binary dir>/<target>.tirel, its object, interface
# and stamp there, for programs that name it with MODULE.  Their tirelc runs
# find the stamp current and only read the module, so any number of them
# may build at once.
function(tirel_add_module target source)
  cmake_parse_arguments(MODULE "" "" "INCLUDE" ${ARGN})
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(module ${source} NAME_WE)
  tirelc_options(options ${MODULE_INCLUDE})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.tirel)
  set(stamp ${dir}/${module}.stamp)
  add_custom_command(
    OUTPUT ${dir}/${module}.o ${stamp}
    COMMAND $<TARGET_FILE:tirelc> -c --build-dir ${dir} ${options} ${source}
    DEPENDS tirelc tirel ${source}
    DEPFILE ${dir}/${module}.d
    COMMENT "tirelc -c ${module}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
  set_target_properties(${target} PROPERTIES TIREL_MODULE_DIR ${dir} TIREL_MODULE_STAMP ${stamp})
endfunction()
