# Compiler choice.  Before project(): clang and clang++ unless the cache, the
# command line or the environment (CC, CXX) names a compiler.  After
# project(): a compiler that cannot guarantee a tail call stops the
# configure step.

macro(choose_clang_unless_named)
  if(NOT DEFINED CMAKE_C_COMPILER AND NOT DEFINED ENV{CC})
    find_program(TIREL_CLANG clang)
    if(TIREL_CLANG)
      set(CMAKE_C_COMPILER "${TIREL_CLANG}")
    endif()
  endif()
  if(NOT DEFINED CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
    find_program(TIREL_CLANGXX clang++)
    if(TIREL_CLANGXX)
      set(CMAKE_CXX_COMPILER "${TIREL_CLANGXX}")
    endif()
  endif()
endmacro()

function(require_guaranteed_tail_calls)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-Werror")
  check_cxx_source_compiles([=[
    void next(int *p) { ++*p; }
    void first(int *p) { [[clang::musttail]] return next(p); }
    int main() { int x = 0; first(&x); return x - 1; }
  ]=] TIREL_HAS_GUARANTEED_TAIL_CALLS)
  if(NOT TIREL_HAS_GUARANTEED_TAIL_CALLS)
    message(FATAL_ERROR
      "The C++ compiler ${CMAKE_CXX_COMPILER} (${CMAKE_CXX_COMPILER_ID}) cannot guarantee "
      "tail calls ([[clang::musttail]]), which the machine's transfers need. "
      "Configure with clang++ (CXX=clang++ or -DCMAKE_CXX_COMPILER=clang++).")
  endif()
endfunction()
