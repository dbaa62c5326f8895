# End-to-end cases: each runs an example program as a process with the
# given arguments and compares its standard output, standard error and exit
# status with expected/<name>.out, expected/<name>.err (see run-case.sh).
#
#   tirel_e2e(NAME PROGRAM [STATUS n] [LARGE] [EXACT_COLLECTIONS] ARGS ...)
#
# LARGE: a long run, labelled so that the GC stress run skips it.
# EXACT_COLLECTIONS: the expected text depends on when the collector runs
# (-gc and -st lines, a full heap), so GC stress is switched off for it.

set(TIREL_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})

function(tirel_e2e name program)
  cmake_parse_arguments(E2E "LARGE;EXACT_COLLECTIONS" "STATUS" "ARGS" ${ARGN})
  if(NOT DEFINED E2E_STATUS)
    set(E2E_STATUS 0)
  endif()
  add_test(NAME e2e.${name}
           COMMAND bash ${TIREL_E2E_DIR}/run-case.sh $<TARGET_FILE:${program}>
                   ${TIREL_E2E_DIR}/expected/${name} ${E2E_STATUS} ${E2E_ARGS})
  set(labels e2e)
  if(E2E_LARGE)
    list(APPEND labels large)
  endif()
  set_tests_properties(e2e.${name} PROPERTIES LABELS "${labels}")
  if(E2E_EXACT_COLLECTIONS)
    set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "TIREL_GC_STRESS=0")
  endif()
endfunction()

# The result printed, in basic-only mode, or only evaluated.
tirel_e2e(nfib nfib ARGS 20)
tirel_e2e(nfib_basic nfib ARGS -b 20)
tirel_e2e(nfib_no_result nfib ARGS -nr 20)
tirel_e2e(sieve sieve ARGS 10)
tirel_e2e(sieve_basic sieve ARGS -b 10)
tirel_e2e(sieve_basic_cleared sieve ARGS -b -sc 10)
tirel_e2e(sieve_no_result sieve ARGS -nr 10)
tirel_e2e(sieve_empty sieve ARGS 0)
tirel_e2e(binarytrees binarytrees ARGS 6)
tirel_e2e(binarytrees_basic binarytrees ARGS -b 6)
tirel_e2e(binarytrees_no_result binarytrees ARGS -nr 6)

# Statistics on standard error.
tirel_e2e(nfib_times nfib ARGS -t 20)
tirel_e2e(sieve_times_cleared sieve ARGS -t -nt 10)
tirel_e2e(binarytrees_gc binarytrees EXACT_COLLECTIONS ARGS -gc -h 1m 12)
tirel_e2e(binarytrees_stacks binarytrees EXACT_COLLECTIONS ARGS -st -h 1m 12)
tirel_e2e(binarytrees_all binarytrees EXACT_COLLECTIONS ARGS -t -gc -st -nr -h 1m 12)
tirel_e2e(binarytrees_gc_cleared binarytrees ARGS -gc -ngc -st -nst 6)

# Heap and stack sizes, and running out of them: a run that ends in a
# run-time error exits with 1 (tirel_run_failed), one that fits with 0.
tirel_e2e(sieve_small_heap sieve ARGS -h 64k 50)
tirel_e2e(sieve_small_stack sieve STATUS 1 ARGS -s 512 1000)
tirel_e2e(sieve_small_stack_no_result sieve STATUS 1 ARGS -nr -s 512 1000)
tirel_e2e(binarytrees_heap_full binarytrees STATUS 1 EXACT_COLLECTIONS ARGS -t 17)

# Wrong options: tirel_main returns -1 and the example exits with 1.
tirel_e2e(nfib_heap_missing nfib STATUS 1 ARGS -h)
tirel_e2e(nfib_heap_malformed nfib STATUS 1 ARGS -h 4x 20)
tirel_e2e(nfib_stack_missing nfib STATUS 1 ARGS -b -s)
tirel_e2e(nfib_stack_no_digit nfib STATUS 1 ARGS -s k 20)
tirel_e2e(nfib_not_an_option nfib ARGS -x 20)

# Long runs.
tirel_e2e(nfib_large nfib LARGE ARGS 30)
tirel_e2e(sieve_large sieve LARGE ARGS -s 1m 2000)
tirel_e2e(binarytrees_large binarytrees LARGE ARGS -t -h 32m 16)

# The library modules working together: powers, gcds, lcms, quotients, real
# and character functions, a lazy &&; a division by zero ends the run, with
# exit status 1 like every run that ends in an error.
tirel_e2e(numbers numbers ARGS 22)
tirel_e2e(numbers_basic numbers ARGS -b 4)
tirel_e2e(numbers_division_by_zero numbers STATUS 1 ARGS 6 3)
tirel_e2e(numbers_division_by_zero_no_result numbers STATUS 1 ARGS -nr 6 3)

# A reader that has gone: the writes fail quietly and the run ends normally.
foreach(run "nfib;20" "sieve;200")
  list(GET run 0 program)
  list(GET run 1 size)
  add_test(NAME e2e.${program}_closed_pipe
           COMMAND bash ${TIREL_E2E_DIR}/closed-pipe.sh $<TARGET_FILE:${program}> ${size})
  set_tests_properties(e2e.${program}_closed_pipe PROPERTIES LABELS e2e)
endforeach()

# StdList: the examples of the list library, printed (lists.cpp names them).
tirel_e2e(lists_diag2 lists ARGS diag2)
tirel_e2e(lists_sort lists ARGS sort)
tirel_e2e(lists_merge lists ARGS merge)
tirel_e2e(lists_removeDup lists ARGS removeDup)
tirel_e2e(lists_removeMembers lists ARGS removeMembers)
tirel_e2e(lists_limit lists ARGS limit)
tirel_e2e(lists_limit1 lists STATUS 1 ARGS limit1)
tirel_e2e(lists_slice lists ARGS slice)
tirel_e2e(lists_repeat lists ARGS repeat)
tirel_e2e(lists_hd lists STATUS 1 ARGS hd)

# Word frequencies of a small text file: lines read with the file entries,
# words sorted with StdList's sort and StdString's <, the top ones written
# to stdio; a small heap collects while the words are read and sorted.
set(TIREL_WORDFREQ_TEXT ${TIREL_E2E_DIR}/fixtures/wordfreq.txt)
tirel_e2e(wordfreq wordfreq ARGS ${TIREL_WORDFREQ_TEXT} 5)
tirel_e2e(wordfreq_default_count wordfreq ARGS ${TIREL_WORDFREQ_TEXT})
tirel_e2e(wordfreq_basic_small_heap wordfreq ARGS -b -h 4k ${TIREL_WORDFREQ_TEXT} 3)
tirel_e2e(wordfreq_missing_file wordfreq STATUS 1 ARGS ${TIREL_E2E_DIR}/fixtures/no-such-file.txt)
tirel_e2e(wordfreq_usage wordfreq STATUS 1)

# Programs compiled from Tirel source by tirelc, each run beside the version
# compiled by hand and required to do exactly the same.  Programs whose
# size is their own argument when compiled by hand have it in their source:
# the small ones in tirel/ call the example's or benchmark's functions at
# the size of the hand-compiled run.
#
# A program whose result is a String prints it without quotes under -b, as
# the hand-compiled version prints its lines itself.
#
#   tirel_e2e_compare(NAME REFERENCE [arguments…] PROGRAM target [arguments…])
function(tirel_e2e_compare name reference)
  cmake_parse_arguments(COMPARE "" "" "PROGRAM" ${ARGN})
  list(POP_FRONT COMPARE_PROGRAM program)
  add_test(NAME e2e.source_${name}
           COMMAND bash ${TIREL_E2E_DIR}/compare-runs.sh $<TARGET_FILE:${reference}> ${COMPARE_UNPARSED_ARGUMENTS}
                   -- $<TARGET_PROPERTY:${program},TIREL_PROGRAM> ${COMPARE_PROGRAM})
  set_tests_properties(e2e.source_${name} PROPERTIES LABELS e2e)
endfunction()

set(TIREL_E2E_SOURCES ${TIREL_E2E_DIR}/tirel)
tirel_add_program(tl_nfib_small ${TIREL_E2E_SOURCES}/NfibSmall.tl INCLUDE ${PROJECT_SOURCE_DIR}/examples)
tirel_add_program(tl_binarytrees_small ${TIREL_E2E_SOURCES}/BinaryTreesSmall.tl INCLUDE ${PROJECT_SOURCE_DIR}/examples)
tirel_add_program(tl_sieve_small ${TIREL_E2E_SOURCES}/SieveSmall.tl INCLUDE ${PROJECT_SOURCE_DIR}/bench/tirel)
tirel_add_program(tl_queens_small ${TIREL_E2E_SOURCES}/QueensSmall.tl INCLUDE ${PROJECT_SOURCE_DIR}/bench/tirel)

tirel_e2e_compare(nfib nfib 20 PROGRAM tl_nfib_small)
tirel_e2e_compare(sieve sieve PROGRAM tl_sieve)
tirel_e2e_compare(binarytrees binarytrees -nr 6 PROGRAM tl_binarytrees_small -b)
tirel_e2e_compare(bench_sieve bench_tirel_sieve 100 PROGRAM tl_sieve_small)
tirel_e2e_compare(bench_queens bench_tirel_queens 8 PROGRAM tl_queens_small)

# Word frequencies from Tirel source (StdFile over the file entries, the
# command line through CommandLine): the same table and result as the
# hand-compiled program, on a heap small enough to collect while reading,
# and the same message and status for a missing file and for no file.
# The program from source runs on the hand-compiled one's heap of 4 MB.
tirel_e2e_compare(wordfreq wordfreq ${TIREL_WORDFREQ_TEXT} 5 PROGRAM tl_wordfreq -h 4m ${TIREL_WORDFREQ_TEXT} 5)
tirel_e2e_compare(wordfreq_default_count wordfreq ${TIREL_WORDFREQ_TEXT}
                  PROGRAM tl_wordfreq -h 4m ${TIREL_WORDFREQ_TEXT})
tirel_e2e_compare(wordfreq_basic_small_heap wordfreq -b -h 8k ${TIREL_WORDFREQ_TEXT} 3
                  PROGRAM tl_wordfreq -b -h 8k ${TIREL_WORDFREQ_TEXT} 3)
tirel_e2e_compare(wordfreq_missing_file wordfreq ${TIREL_E2E_DIR}/fixtures/no-such-file.txt
                  PROGRAM tl_wordfreq -h 4m ${TIREL_E2E_DIR}/fixtures/no-such-file.txt)
tirel_e2e_compare(wordfreq_usage wordfreq PROGRAM tl_wordfreq -h 4m)

# Example programs from Tirel source without a hand-compiled version, run
# and compared with expected/source_<name>.out.
#
#   tirel_e2e_source(NAME PROGRAM [arguments…])
function(tirel_e2e_source name program)
  add_test(NAME e2e.source_${name}
           COMMAND bash ${TIREL_E2E_DIR}/run-case.sh $<TARGET_PROPERTY:${program},TIREL_PROGRAM>
                   ${TIREL_E2E_DIR}/expected/source_${name} 0 ${ARGN})
  set_tests_properties(e2e.source_${name} PROPERTIES LABELS e2e)
endfunction()

# A game of life over a String grid, its generations printed as text.
tirel_e2e_source(life tl_life -b)

# The examples whose hand-compiled versions take the example or its size
# from the command line: for each run, a main module of one line (written
# into the build tree) names the example's value, compared with the
# hand-compiled run.  The example module is compiled once, by itself, and
# every case of it links that object.
#
#   tirel_e2e_source_case(NAME MODULE IMPORT EXPRESSION REFERENCE [arguments…]
#                         [PROGRAM_ARGS arguments…])
set(TIREL_E2E_CASE_DIR ${CMAKE_CURRENT_BINARY_DIR}/source-cases)
foreach(module Lists Numbers)
  tirel_add_module(tl_module_${module} ${PROJECT_SOURCE_DIR}/examples/${module}.tl)
endforeach()
function(tirel_e2e_source_case name module import expression reference)
  cmake_parse_arguments(CASE "" "" "PROGRAM_ARGS" ${ARGN})
  set(main_module Case_${name})
  file(CONFIGURE OUTPUT ${TIREL_E2E_CASE_DIR}/${main_module}.tl
       CONTENT "module ${main_module} where\n\nimport ${module} (${import})\n\nmain = ${expression}\n")
  tirel_add_program(tl_case_${name} ${TIREL_E2E_CASE_DIR}/${main_module}.tl ${PROJECT_SOURCE_DIR}/examples/${module}.tl
                    INCLUDE ${PROJECT_SOURCE_DIR}/examples MODULE tl_module_${module})
  tirel_e2e_compare(${name} ${reference} ${CASE_UNPARSED_ARGUMENTS} PROGRAM tl_case_${name} ${CASE_PROGRAM_ARGS})
endfunction()

# StdList's examples: each by its name, and the first as the example's main.
tirel_e2e_compare(lists lists PROGRAM tl_lists)
foreach(example diag2 sort merge removeDup removeMembers limit limit1 slice repeat hd)
  tirel_e2e_source_case(lists_${example} Lists ${example}Example ${example}Example lists ${example})
endforeach()

# The table of numbers: its main, other sizes, basic-only, and a division
# by zero at row d (rows d 1 n is the hand-compiled run's `n d`).
tirel_e2e_compare(numbers numbers PROGRAM tl_numbers)
tirel_e2e_source_case(numbers_22 Numbers rows "rows 0 1 22" numbers 22)
tirel_e2e_source_case(numbers_basic Numbers rows "rows 0 1 4" numbers -b 4 PROGRAM_ARGS -b)
tirel_e2e_source_case(numbers_division_by_zero Numbers rows "rows 3 1 6" numbers 6 3)
tirel_e2e_source_case(numbers_division_by_zero_no_result Numbers rows "rows 3 1 6" numbers -nr 6 3
                      PROGRAM_ARGS -nr)
